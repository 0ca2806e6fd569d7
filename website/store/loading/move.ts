import {
    GPXFile,
    ListFileItem,
    ListLevel,
    ListTrackItem,
    ListTrackSegmentItem,
    ListWaypointItem,
    sortItems,
    Track,
    TrackSegment,
    Waypoint,
    type ListItem,
} from 'gpx';
import { currentDocument } from '../actions/documents';
import { fileActionManager, type DraftFile, type DraftMap } from '../history/file-action-manager';
import { selection } from '../selection/selection';
import { newGPXFile } from './new-file';

type Copy = GPXFile | Track | TrackSegment | Waypoint | Waypoint[];

function copyOf(item: ListItem): Copy | undefined {
    const document = currentDocument(item.getFileId());
    if (!document) return undefined;
    if (item instanceof ListFileItem) return document.clone();
    if (item instanceof ListTrackItem) return document.trk[item.trackIndex]?.clone();
    if (item instanceof ListTrackSegmentItem) return document.trk[item.trackIndex]?.trkseg[item.segmentIndex]?.clone();
    if (item instanceof ListWaypointItem) return document.wpt[item.waypointIndex]?.clone();
    if (item.level === ListLevel.WAYPOINTS) return document.wpt.map((waypoint) => waypoint.clone());
    return undefined;
}

/** Where a part sits: the list it belongs to, and its index there. */
interface Place {
    list: string;
    index: number;
}

function placeOf(item: ListItem): Place | undefined {
    const file = item.getFileId();
    if (item instanceof ListTrackItem) return { list: `${file}/trk`, index: item.trackIndex };
    if (item instanceof ListTrackSegmentItem) {
        return { list: `${file}/trk/${item.trackIndex}`, index: item.segmentIndex };
    }
    if (item instanceof ListWaypointItem) return { list: `${file}/wpt`, index: item.waypointIndex };
    return undefined;
}

/** The places a removal empties (a waypoint group: every waypoint of its file). */
function removedPlaces(removed: ListItem[]): Place[] {
    return removed.flatMap((item) => {
        if (item.level !== ListLevel.WAYPOINTS) return placeOf(item) ?? [];
        const count = currentDocument(item.getFileId())?.wpt.length ?? 0;
        return Array.from({ length: count }, (_, index) => ({ list: `${item.getFileId()}/wpt`, index }));
    });
}

function removePart(file: DraftFile, item: ListItem): void {
    if (item instanceof ListTrackItem) {
        if (file.trk[item.trackIndex]) file.replaceTracks(item.trackIndex, item.trackIndex, []);
    } else if (item instanceof ListTrackSegmentItem) {
        const { trackIndex: t, segmentIndex: s } = item;
        if (file.trk[t]?.trkseg[s]) file.replaceTrackSegments(t, s, s, []);
    } else if (item instanceof ListWaypointItem) {
        if (file.wpt[item.waypointIndex]) file.replaceWaypoints(item.waypointIndex, item.waypointIndex, []);
    } else if (item.level === ListLevel.WAYPOINTS) {
        file.replaceWaypoints(0, file.wpt.length - 1, []);
    }
}

/**
 * The target positions after the removal: the places in a list move up by the parts removed from that
 * list before the first target in it, so a move within one list lands where the user pointed.
 */
function shiftedTargets(toItems: ListItem[], removed: Place[]): ListItem[] {
    const removedBefore = (list: string, index: number): number =>
        removed.filter((place) => place.list === list && place.index < index).length;
    const firstIndex = new Map<string, number>();
    for (const item of toItems) {
        const place = placeOf(item);
        if (place && !firstIndex.has(place.list)) firstIndex.set(place.list, place.index);
    }
    const shift = (list: string): number => removedBefore(list, firstIndex.get(list) ?? 0);
    return toItems.map((item) => {
        const file = item.getFileId();
        if (item instanceof ListTrackItem) return new ListTrackItem(file, item.trackIndex - shift(`${file}/trk`));
        if (item instanceof ListWaypointItem) {
            return new ListWaypointItem(file, item.waypointIndex - shift(`${file}/wpt`));
        }
        if (item instanceof ListTrackSegmentItem) {
            const t = item.trackIndex - removedBefore(`${file}/trk`, item.trackIndex);
            return new ListTrackSegmentItem(file, t, item.segmentIndex - shift(`${file}/trk/${item.trackIndex}`));
        }
        return item;
    });
}

/** Inserts the copy at the place; false when the place cannot take it. */
function insertPart(file: DraftFile, item: ListItem, copy: Copy): boolean {
    if (item instanceof ListTrackItem) {
        const track = copy instanceof TrackSegment ? new Track({ trkseg: [copy] }) : copy;
        if (!(track instanceof Track)) return false;
        file.replaceTracks(item.trackIndex, item.trackIndex - 1, [track]);
    } else if (item instanceof ListTrackSegmentItem) {
        if (!(copy instanceof TrackSegment) || !file.trk[item.trackIndex]) return false;
        file.replaceTrackSegments(item.trackIndex, item.segmentIndex, item.segmentIndex - 1, [copy]);
    } else if (item instanceof ListWaypointItem) {
        if (!(copy instanceof Waypoint)) return false;
        file.replaceWaypoints(item.waypointIndex, item.waypointIndex - 1, [copy]);
    } else if (item.level === ListLevel.WAYPOINTS) {
        const waypoints = Array.isArray(copy) ? copy : copy instanceof Waypoint ? [copy] : undefined;
        if (!waypoints) return false;
        if (waypoints.length > 0) file.replaceWaypoints(file.wpt.length, file.wpt.length - 1, waypoints);
    } else {
        return false;
    }
    return true;
}

/** A moved part found no place: the whole move is given up, so nothing is removed without being placed. */
class NotPlaced extends Error {}

/** A new document under the file item: the copied file itself, or a new file holding the copied part. */
function placeAtRoot(draft: DraftMap, fileId: string, copy: Copy, created: Set<string>): void {
    if (copy instanceof GPXFile) {
        draft.set(fileId, copy);
        return;
    }
    let file = created.has(fileId) ? draft.get(fileId) : undefined;
    if (!file) {
        const fresh = newGPXFile([...draft.values()].map((open) => open.metadata.name));
        fresh.trk = [];
        draft.set(fileId, fresh);
        created.add(fileId);
        file = draft.get(fileId)!;
    }
    if (copy instanceof Track) {
        file.trk.push(copy);
        if (copy.name) file.metadata.name = copy.name;
    } else if (copy instanceof TrackSegment) {
        file.trk.push(new Track({ trkseg: [copy] }));
    } else {
        // Waypoints pasted at the root are kept in a file of their own.
        file.wpt.push(...(Array.isArray(copy) ? copy : [copy]));
    }
}

/**
 * Moves (or, with remove false, copies) the parts named by fromItems to the places named by toItems, in
 * one step. Each moved part leaves its own file; targets are given as positions before the move.
 */
export async function moveItems(
    fromParent: ListItem,
    _toParent: ListItem,
    fromItems: ListItem[],
    toItems: ListItem[],
    remove = true,
): Promise<boolean> {
    if (fromItems.length === 0) return false;
    const from = sortItems([...fromItems]);
    const to = sortItems([...toItems]);
    const fromRoot = fromParent.level === ListLevel.ROOT;
    let placed: ListItem[] = to;
    const change = fileActionManager.applyGlobal((draft) => {
        const copies = from.map(copyOf);
        const removed = remove && !fromRoot ? from : [];
        for (const item of sortItems([...removed], true)) {
            const file = draft.get(item.getFileId());
            if (file) removePart(file, item);
        }
        placed = shiftedTargets(to, removedPlaces(removed));
        const created = new Set<string>();
        placed.forEach((item, k) => {
            const copy = copies[k];
            if (!copy) return;
            if (item.level === ListLevel.FILE) {
                if (remove && fromRoot) draft.delete(from[k].getFileId());
                placeAtRoot(draft, item.getFileId(), copy, created);
                return;
            }
            if (fromRoot) return;
            const file = draft.get(item.getFileId());
            if (!file || !insertPart(file, item, copy)) throw new NotPlaced();
        });
    });
    let saved: boolean;
    try {
        saved = await change;
    } catch (error) {
        if (!(error instanceof NotPlaced)) throw error;
        return false;
    }
    if (saved) selection.set(dedupe(placed));
    return saved;
}

function dedupe(items: ListItem[]): ListItem[] {
    const seen = new Set<string>();
    return items.filter((item) => !seen.has(item.getFullId()) && seen.add(item.getFullId()));
}
