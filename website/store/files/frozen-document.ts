import { freeze } from 'immer';
import type { GPXFile, TrackPoint } from 'gpx';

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

/**
 * Freezes the document and everything in it. Track points are frozen one by one first, so that immer's
 * generic deep freeze, which walks every value and costs several times more on a long track, passes over
 * them; it then freezes the rest.
 */
export function freezeDocument<T extends GPXFile>(file: T): T {
    file.forEachSegment((segment) => {
        for (const point of segment.trkpt) freezePoint(point);
    });
    return freeze(file, true);
}
