import {
    ListFileItem,
    ListLevel,
    ListRootItem,
    ListTrackItem,
    ListTrackSegmentItem,
    ListWaypointItem,
    ListWaypointsItem,
    type ListItem,
} from 'gpx';
import { get } from 'svelte/store';
import { currentDocument, getFileIds } from '../actions/documents';
import { copied, cut, selection } from '../selection/selection';
import { moveItems } from './move';

const isWaypoints = (item: ListItem): boolean =>
    item.level === ListLevel.WAYPOINT || item.level === ListLevel.WAYPOINTS;

/** New file items for items pasted at the root; all waypoints share one new file. */
function rootTargets(items: ListItem[]): ListItem[] {
    const fresh = getFileIds(items.length);
    let next = 0;
    let waypointFile: string | undefined;
    return items.map((item) => {
        if (!isWaypoints(item)) return new ListFileItem(fresh[next++]);
        waypointFile ??= fresh[next++];
        return new ListFileItem(waypointFile);
    });
}

/** One target per copied item under the target item, or none when an item has no place there. */
function pasteTargets(items: ListItem[], target: ListItem, insertion: number | undefined): ListItem[] | undefined {
    if (target instanceof ListRootItem) return rootTargets(items);
    const fileId = target.getFileId();
    const file = currentDocument(fileId);
    if (!file) return undefined;
    const targets = items.map((item, k): ListItem | undefined => {
        if (target instanceof ListFileItem) {
            if (item.level === ListLevel.TRACK || item.level === ListLevel.SEGMENT) {
                return new ListTrackItem(fileId, (insertion ?? file.trk.length) + k);
            }
            if (item.level === ListLevel.WAYPOINTS) return new ListWaypointsItem(fileId);
            if (item.level === ListLevel.WAYPOINT)
                return new ListWaypointItem(fileId, (insertion ?? file.wpt.length) + k);
        } else if (target instanceof ListTrackItem) {
            const track = file.trk[target.trackIndex];
            if (item.level === ListLevel.SEGMENT && track) {
                return new ListTrackSegmentItem(fileId, target.trackIndex, (insertion ?? track.trkseg.length) + k);
            }
        } else if (target instanceof ListWaypointsItem) {
            if (item.level === ListLevel.WAYPOINT)
                return new ListWaypointItem(fileId, (insertion ?? file.wpt.length) + k);
        }
        return undefined;
    });
    return targets.every((item) => item !== undefined) ? (targets as ListItem[]) : undefined;
}

/** The index after a selected track, segment or waypoint. */
function indexAfter(item: ListItem): number | undefined {
    if (item instanceof ListTrackItem) return item.trackIndex + 1;
    if (item instanceof ListTrackSegmentItem) return item.segmentIndex + 1;
    if (item instanceof ListWaypointItem) return item.waypointIndex + 1;
    return undefined;
}

/**
 * Pastes the clipboard after the last selected item (at the root when nothing is selected); cut items
 * leave their places in the same step. When an item finds no place, nothing happens and the clipboard
 * stays.
 */
export async function pasteSelection(): Promise<boolean> {
    const items = get(copied);
    if (!items || items.length === 0) return false;
    const selected = get(selection).getSelected();
    let target: ListItem = selected.at(-1) ?? new ListRootItem();
    let insertion: number | undefined;
    if (items[0].level === target.level) {
        insertion = indexAfter(target);
        target = target.getParent();
    }
    const targets = pasteTargets(items, target, insertion);
    if (!targets) return false;
    const saved = await moveItems(items[0].getParent(), target, items, targets, get(cut));
    if (saved) selection.resetCopied();
    return saved;
}
