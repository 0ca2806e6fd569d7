// Windows around each point of a run, moved along the run one index at a time. They are classes read in
// place, not callbacks, because a long track visits millions of windows.

/**
 * The window [start, end] (inclusive) around index o of first..last: it always holds o − 1 (when o > first)
 * and o + 1 (when it exists) and reaches as far on each side as the points stay within the limit of o. Call
 * `moveTo` with first, first + 1, … last in turn; the start only moves forward.
 */
abstract class SlidingWindow {
    start: number;
    end: number;

    constructor(
        first: number,
        protected readonly last: number,
        protected readonly limit: number,
    ) {
        this.start = first;
        this.end = first;
    }
}

/**
 * Windows by the difference of cumulative distances. Those never decrease, so a point within the limit
 * of o is within it of o + 1 too, and the end slides forward as well instead of being searched again.
 */
export class DistanceWindow extends SlidingWindow {
    constructor(
        private readonly distances: Float64Array,
        first: number,
        last: number,
        limit: number,
    ) {
        super(first, last, limit);
    }

    moveTo(o: number): void {
        const { distances, limit, last } = this;
        let start = this.start;
        while (start + 1 < o && distances[o] - distances[start] > limit) start++;
        let end = Math.max(this.end + 1, Math.min(o + 2, last + 1));
        while (end <= last && distances[end] - distances[o] <= limit) end++;
        this.start = start;
        this.end = end - 1;
    }
}

/**
 * Windows by time apart in ms, where no time, or the same time, counts as far apart (twice the limit).
 * Times may repeat, go back or be missing, so the end is searched anew from o + 2 for each index.
 */
export class TimeWindow extends SlidingWindow {
    constructor(
        private readonly times: Float64Array,
        first: number,
        last: number,
        limit: number,
    ) {
        super(first, last, limit);
    }

    moveTo(o: number): void {
        const { times, limit, last } = this;
        // Time apart in ms, written out: a long track tries millions of ends before this code is optimized.
        const far = 2 * limit;
        const at = times[o];
        let start = this.start;
        for (; start + 1 < o; start++) {
            const dt = Math.abs(at - times[start]);
            if ((Number.isNaN(dt) || dt === 0 ? far : dt) <= limit) break;
        }
        let end = Math.min(o + 2, last + 1);
        for (; end <= last; end++) {
            const dt = Math.abs(times[end] - at);
            if ((Number.isNaN(dt) || dt === 0 ? far : dt) > limit) break;
        }
        this.start = start;
        this.end = end - 1;
    }
}
