/** How far apart two indices are, in the window's unit. */
export type WindowMeasure = (a: number, b: number) => number;

/**
 * One pass over first..last; for each index o, visits the window [start, end] (inclusive) around it. The
 * window always holds o − 1 (when o > first) and o + 1 (when it exists) and reaches as far on each side as
 * the measure stays within the limit. The start only moves forward from one index to the next.
 */
export function slidingWindow(
    first: number,
    last: number,
    measure: WindowMeasure,
    limit: number,
    visit: (index: number, start: number, end: number) => void,
): void {
    let start = first;
    for (let o = first; o <= last; o++) {
        while (start + 1 < o && measure(start, o) > limit) start++;
        let end = Math.min(o + 2, last + 1);
        while (end <= last && measure(o, end) <= limit) end++;
        visit(o, start, end - 1);
    }
}
