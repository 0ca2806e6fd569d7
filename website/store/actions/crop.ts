import { ListLevel, type ListItem } from 'gpx';
import type { DraftMap } from '../history/file-action-manager';
import { currentDocument } from './documents';
import { segmentIndices, trackIndices, trackOf, walkSelection } from './walk';

/** The points a visit adds to the selection statistics (a file reached through waypoints counts once). */
function countedPoints(fileId: string, level: ListLevel, items: ListItem[], counted: Set<string>): number {
    const document = currentDocument(fileId);
    if (!document) return 0;
    const throughWaypoints = level === ListLevel.WAYPOINTS || level === ListLevel.WAYPOINT;
    if (throughWaypoints && counted.has(fileId)) return 0;
    counted.add(fileId);
    if (level === ListLevel.FILE || throughWaypoints) return document.getNumberOfTrackPoints();
    if (level === ListLevel.TRACK) {
        return trackIndices(items).reduce((sum, t) => sum + (document.trk[t]?.getNumberOfTrackPoints() ?? 0), 0);
    }
    const track = document.trk[trackOf(items)];
    return segmentIndices(items).reduce((sum, s) => sum + (track?.trkseg[s]?.trkpt.length ?? 0), 0);
}

/**
 * Keeps the global point range start..end of the selection statistics: the range moves along the
 * selection in the order the statistics number it, and files left without a kept point are closed.
 */
export function cropSelection(draft: DraftMap, start: number, end: number): void {
    const counted = new Set<string>();
    walkSelection(
        draft,
        (file, fileId, level, items) => {
            if (level === ListLevel.FILE) {
                const n = file.getNumberOfTrackPoints();
                if (start >= n || end < 0) draft.delete(fileId);
                else if (start > 0 || end < n - 1) file.crop(Math.max(0, start), Math.min(n - 1, end));
            } else if (level === ListLevel.TRACK) {
                file.crop(start, end, trackIndices(items));
            } else if (level === ListLevel.SEGMENT) {
                file.crop(start, end, [trackOf(items)], segmentIndices(items));
            }
            const n = countedPoints(fileId, level, items, counted);
            start -= n;
            end -= n;
        },
        false,
    );
}
