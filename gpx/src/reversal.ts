import type { TrackPoint } from './point';

/**
 * How a point list was made from another by reversal: the points of `of` in reverse order, each time t
 * become `mirror` − t (ms) when a mirror is given, else every point kept as it was.
 */
export interface Reversal {
    readonly of: readonly TrackPoint[];
    readonly mirror?: number;
}

// Keyed by frozen lists: what a list was made from stays true of it.
const reversals = new WeakMap<readonly TrackPoint[], Reversal>();

/**
 * What a point list reverses, when it was made by reversing another: whoever keeps something computed for
 * the old list (a diff, a drawn line, a chart series) can derive it without reading every point again.
 */
export function reversalOf(points: readonly TrackPoint[]): Reversal | undefined {
    return reversals.get(points);
}

/** Records that `points`, which must be frozen, holds `reversal.of` reversed; a copy of such a list says the same. */
export function noteReversal(points: readonly TrackPoint[], reversal: Reversal): void {
    if (Object.isFrozen(points)) reversals.set(points, reversal);
}

let watcher: ((reversal: Reversal) => void) | undefined;

/**
 * Runs `run`, telling `watch` of each frozen list it reverses before the reversed points are made: what the
 * new list will hold, as `reversalOf` will give it (unless a point of the list holds an invalid time). Work
 * derived from the original alone can start meanwhile.
 */
export function watchReversals<T>(watch: (reversal: Reversal) => void, run: () => T): T {
    const outer = watcher;
    watcher = watch;
    try {
        return run();
    } finally {
        watcher = outer;
    }
}

/** A reversal about to be made, told to whoever watches. */
export function reversing(reversal: Reversal): Reversal {
    watcher?.(reversal);
    return reversal;
}
