import { ListTrackSegmentItem, ramerDouglasPeucker, type GPXFile, type SimplifiedPoint, type TrackPoint } from 'gpx';
import type { Readable, Unsubscriber } from 'svelte/store';
import type { FileStateValue } from '../../store';
import { FINEST_TOLERANCE } from './tolerance';

/**
 * One segment simplified once at the finest tolerance: its item, its number of points, and the kept
 * points, each inner one with the distance (m) at which it was kept.
 */
export type SimplificationEntry = [ListTrackSegmentItem, number, SimplifiedPoint<TrackPoint>[]];

/** A point survives a tolerance when it is an end point or was kept at that distance or more. */
export function survives(point: SimplifiedPoint<TrackPoint>, tolerance: number): boolean {
    return point.distance === undefined || point.distance >= tolerance;
}

/** The entries of every segment of a file, keyed by the segment's full item id. */
export function simplifyFile(fileId: string, file: GPXFile): Map<string, SimplificationEntry> {
    const entries = new Map<string, SimplificationEntry>();
    file.forEachSegment((segment, trackIndex, segmentIndex) => {
        const item = new ListTrackSegmentItem(fileId, trackIndex, segmentIndex);
        const points = segment.trkpt;
        entries.set(item.getFullId(), [item, points.length, ramerDouglasPeucker(points, FINEST_TOLERANCE)]);
    });
    return entries;
}

/** Keeps the entries of one open file up to date with each of its versions. */
export class SimplificationCache {
    private readonly _ids = new Set<string>();
    private readonly _unsubscribe: Unsubscriber;

    constructor(
        readonly fileId: string,
        fileState: Readable<FileStateValue | undefined>,
        updateSimplified: (id: string, entry: SimplificationEntry) => void,
        removeSimplified: (id: string) => void,
    ) {
        this._unsubscribe = fileState.subscribe((state) => {
            if (!state) return;
            const entries = simplifyFile(fileId, state.file);
            for (const id of [...this._ids]) {
                if (entries.has(id)) continue;
                this._ids.delete(id);
                removeSimplified(id);
            }
            for (const [id, entry] of entries) {
                this._ids.add(id);
                updateSimplified(id, entry);
            }
        });
    }

    /** The full ids of the segments whose entries this cache handed out. */
    get ids(): ReadonlySet<string> {
        return this._ids;
    }

    destroy(): void {
        this._unsubscribe();
    }
}
