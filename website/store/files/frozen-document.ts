import { freeze } from 'immer';
import { reversalOf, type GPXFile, type TrackPoint } from 'gpx';

/** Freezes plain data and everything in it; dates stay values, as immer leaves them. */
function freezeValue(value: unknown): void {
    if (value === null || typeof value !== 'object' || value instanceof Date || Object.isFrozen(value)) return;
    // for…in walks the keys without making a list of them; plain data has no inherited ones.
    for (const key in value) freezeValue((value as Record<string, unknown>)[key]);
    Object.freeze(value);
}

/** Freezes a track point and its values (its position, readings and run-time fields). */
export function freezePoint(point: TrackPoint): void {
    if (Object.isFrozen(point)) return;
    Object.freeze(point.attributes);
    freezeValue(point.extensions);
    Object.freeze(point._data);
    Object.freeze(point);
}

/** Point lists whose every point `freezeDocument` froze, frozen themselves so that it stays so. */
const frozenLists = new WeakSet<readonly TrackPoint[]>();

/**
 * Freezes the document and everything in it. Track points are frozen one by one first, so that immer's
 * generic deep freeze, which walks every value and costs several times more on a long track, passes over
 * them; it then freezes the rest. A point list frozen so before, or reversing one, is passed over whole: the
 * versions of a document share most of their lists, and a long one costs a walk of every point each time.
 */
export function freezeDocument<T extends GPXFile>(file: T): T {
    file.forEachSegment((segment) => {
        const points = segment.trkpt;
        if (frozenLists.has(points)) return;
        // The reversal of a list frozen so holds its points or frozen copies of them.
        const reversal = reversalOf(points);
        if (!reversal || !frozenLists.has(reversal.of)) for (const point of points) freezePoint(point);
        frozenLists.add(Object.freeze(points));
    });
    return freeze(file, true);
}
