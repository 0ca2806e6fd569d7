/**
 * A new list with items start..end (inclusive) replaced by `items`. An end below the start replaces nothing,
 * so end = start - 1 inserts before start; a start past the end of the list appends.
 */
export function replaceRange<T>(list: readonly T[], start: number, end: number, items: readonly T[]): T[] {
    const from = Math.max(0, Math.min(start, list.length));
    return [...list.slice(0, from), ...items, ...list.slice(Math.max(end + 1, from))];
}

/** Whether the position is listed; no list selects every position. */
export function isListed(indices: readonly number[] | undefined, index: number): boolean {
    return indices === undefined || indices.includes(index);
}
