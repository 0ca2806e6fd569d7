import { ListFileItem, ListTrackItem, ListTrackSegmentItem, type ListItem } from 'gpx';
import { fileActionManager } from '../history/file-action-manager';

/** New times for one file, track or segment. */
export type TimestampChange =
    /** Shift the existing times to begin at start; speed (km/h) times untimed points, ratio scales durations. */
    | { kind: 'shift'; start: Date; speed: number; ratio: number }
    /** Give an untimed trace times spread over the moving time (s), from start. */
    | { kind: 'artificial'; start: Date; movingTime: number };

const positive = (value: number) => Number.isFinite(value) && value > 0;

/** Whether the change can be written: a real start and positive, finite amounts. */
export function isWritableChange(change: TimestampChange): boolean {
    if (Number.isNaN(change.start.getTime())) return false;
    return change.kind === 'shift' ? positive(change.speed) && positive(change.ratio) : positive(change.movingTime);
}

function indicesOf(item: ListItem): { fileId: string; trackIndex?: number; segmentIndex?: number } | undefined {
    if (item instanceof ListTrackSegmentItem) return item;
    if (item instanceof ListTrackItem) return { fileId: item.fileId, trackIndex: item.trackIndex };
    if (item instanceof ListFileItem) return { fileId: item.fileId };
    return undefined;
}

/** Rewrites the times of a file, track or segment in one step; a change that cannot be written does nothing. */
export function changeTimestamps(item: ListItem, change: TimestampChange): Promise<boolean> | void {
    const target = indicesOf(item);
    if (!target || !isWritableChange(change)) return;
    const { fileId, trackIndex, segmentIndex } = target;
    return fileActionManager.applyToFile(fileId, (file) => {
        if (trackIndex !== undefined && !file.trk[trackIndex]) return;
        if (segmentIndex !== undefined && !file.trk[trackIndex!]?.trkseg[segmentIndex]) return;
        if (change.kind === 'artificial') {
            file.createArtificialTimestamps(change.start, change.movingTime, trackIndex, segmentIndex);
        } else {
            file.changeTimestamps(change.start, change.speed, change.ratio, trackIndex, segmentIndex);
        }
    });
}
