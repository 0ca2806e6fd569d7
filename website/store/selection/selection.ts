import {
    ListFileItem,
    ListLevel,
    ListRootItem,
    ListTrackItem,
    ListTrackSegmentItem,
    ListWaypointItem,
    ListWaypointsItem,
    type GPXFile,
    type ListItem,
} from 'gpx';
import { get, writable, type Readable, type Subscriber, type Unsubscriber } from 'svelte/store';
import { fileStateCollection } from '../files/collection';
import { appSettings } from '../settings/app-settings';
import { applyToOrderedItemsFromFile, groupByLevel, type ItemsCallback } from './ordered-items';
import { SelectionTree } from './selection-tree';

/** The copied items, or none. */
export const copied = writable<ListItem[] | undefined>(undefined);
/** True when the copied items are to be moved. */
export const cut = writable(false);

/**
 * Where each part of a list went in a change: old position → new position. Parts the change did not
 * touch are the same objects; touched ones still carry their old position (`trackIndex`, `segmentIndex`,
 * `index`: set when the old version was built). Parts without an old position are new and take no one's place.
 */
function positionMap<T>(
    before: readonly T[] | undefined,
    after: readonly T[],
    oldPosition: (part: T) => number | undefined,
): Map<number, number> {
    const moved = new Map<number, number>();
    const identical = new Set<number>();
    if (before) {
        const positions = new Map<T, number>(before.map((part, index) => [part, index]));
        after.forEach((part, index) => {
            const old = positions.get(part);
            if (old === undefined || moved.has(old)) return;
            moved.set(old, index);
            identical.add(index);
        });
    }
    after.forEach((part, index) => {
        if (identical.has(index)) return;
        const old = oldPosition(part);
        if (old === undefined || moved.has(old) || (before && old >= before.length)) return;
        moved.set(old, index);
    });
    return moved;
}

/** The selected item at its place after a change, or none when its part was removed. */
function followItem(item: ListItem, before: GPXFile | undefined, after: GPXFile): ListItem | undefined {
    if (item instanceof ListTrackItem || item instanceof ListTrackSegmentItem) {
        const tracks = positionMap(before?.trk, after.trk, (track) => track.trackIndex);
        const trackIndex = tracks.get(item.trackIndex);
        if (trackIndex === undefined) return undefined;
        if (item instanceof ListTrackItem) return new ListTrackItem(item.fileId, trackIndex);
        const segments = positionMap(
            before?.trk[item.trackIndex]?.trkseg,
            after.trk[trackIndex].trkseg,
            (segment) => segment.segmentIndex,
        );
        const segmentIndex = segments.get(item.segmentIndex);
        if (segmentIndex === undefined) return undefined;
        return new ListTrackSegmentItem(item.fileId, trackIndex, segmentIndex);
    }
    if (item instanceof ListWaypointItem) {
        const waypoints = positionMap(before?.wpt, after.wpt, (waypoint) => waypoint.index);
        const index = waypoints.get(item.waypointIndex);
        return index === undefined ? undefined : new ListWaypointItem(item.fileId, index);
    }
    return item;
}

function sameItem(a: ListItem, b: ListItem): boolean {
    return a.getFullId() === b.getFullId();
}

/** Which parts of which open files the user works on, with the clipboard beside it. */
export class SelectionStore implements Readable<SelectionTree> {
    private _tree = new SelectionTree(new ListRootItem());
    private readonly _store = writable(this._tree);

    subscribe(run: Subscriber<SelectionTree>, invalidate?: () => void): Unsubscriber {
        return this._store.subscribe(run, invalidate);
    }

    update(updater: (tree: SelectionTree) => SelectionTree): void {
        this._tree = updater(this._tree);
        this._store.set(this._tree);
    }

    selectItem(item: ListItem): void {
        this.update((tree) => {
            tree.clear();
            tree.set(item, true);
            return tree;
        });
    }

    selectFile(fileId: string): void {
        this.selectItem(new ListFileItem(fileId));
    }

    addSelectItem(item: ListItem): void {
        this.update((tree) => {
            tree.toggle(item);
            return tree;
        });
    }

    addSelectFile(fileId: string): void {
        this.addSelectItem(new ListFileItem(fileId));
    }

    set(items: ListItem[]): void {
        this.update((tree) => {
            tree.clear();
            for (const item of items) tree.set(item, true);
            return tree;
        });
    }

    /** Selects every sibling of the kind last selected; nothing selected: every open file. */
    selectAll(): void {
        const selected = this._tree.getSelected();
        const last: ListItem = selected[selected.length - 1] ?? new ListRootItem();
        const items: ListItem[] = [];
        const fileIds = [...get(fileStateCollection).keys()];
        if (last instanceof ListRootItem || last instanceof ListFileItem) {
            for (const id of fileIds) items.push(new ListFileItem(id));
        } else if (last instanceof ListTrackItem) {
            const file = fileStateCollection.getFile(last.fileId);
            file?.trk.forEach((_, index) => items.push(new ListTrackItem(last.fileId, index)));
        } else if (last instanceof ListTrackSegmentItem) {
            const track = fileStateCollection.getFile(last.fileId)?.trk[last.trackIndex];
            track?.trkseg.forEach((_, index) =>
                items.push(new ListTrackSegmentItem(last.fileId, last.trackIndex, index)),
            );
        } else if (last instanceof ListWaypointItem) {
            const file = fileStateCollection.getFile(last.fileId);
            file?.wpt.forEach((_, index) => items.push(new ListWaypointItem(last.fileId, index)));
        } else if (last instanceof ListWaypointsItem) {
            // The waypoint group has no siblings of its kind in its file: take every file's group.
            for (const id of fileIds) {
                if ((fileStateCollection.getFile(id)?.wpt.length ?? 0) > 0) items.push(new ListWaypointsItem(id));
            }
        }
        this.set(items);
    }

    /** Selects the file as soon as it is open (at once when it already is). */
    selectFileWhenLoaded(fileId: string): void {
        let unsubscribe: Unsubscriber | undefined;
        let done = false;
        // eslint-disable-next-line prefer-const -- the first call runs inside subscribe, before the assignment
        unsubscribe = fileStateCollection.subscribe((files) => {
            if (done || !files.has(fileId)) return;
            done = true;
            this.selectFile(fileId);
            unsubscribe?.();
        });
        if (done) unsubscribe();
    }

    /**
     * Follows a change of the documents: a selected part that was removed is unselected, a selected part
     * that moved is selected at its new position, and a deleted file leaves the selection.
     */
    updateFiles(changedFiles: GPXFile[], deletedIds: string[], previous?: ReadonlyMap<string, GPXFile>): void {
        const changed = new Map(changedFiles.map((file) => [file.id, file]));
        const deleted = new Set(deletedIds);
        const removedFiles = new Set<string>();
        const unselect: ListItem[] = [];
        const select: ListItem[] = [];
        for (const item of this._tree.getSelected()) {
            if (item.level === ListLevel.ROOT) continue;
            const fileId = item.getFileId();
            if (deleted.has(fileId)) {
                removedFiles.add(fileId);
                continue;
            }
            const after = changed.get(fileId);
            if (!after) continue;
            const followed = followItem(item, previous?.get(fileId), after);
            if (followed && sameItem(followed, item)) continue;
            unselect.push(item);
            if (followed) select.push(followed);
        }
        if (removedFiles.size === 0 && unselect.length === 0) return;
        this.update((tree) => {
            for (const fileId of removedFiles) tree.deleteChild(fileId);
            for (const item of unselect) tree.set(item, false);
            for (const item of select) tree.set(item, true);
            return tree;
        });
    }

    /** Arrow-key stepping through files, tracks, segments or waypoints. */
    updateFromKey(forward: boolean, extend: boolean): void {
        const selected = this._tree.getSelected();
        if (selected.length === 0) return;
        const first = selected[0];
        const last = selected[selected.length - 1];
        let candidate: ListItem | undefined;
        if (first instanceof ListFileItem) {
            candidate = this._nextFile(selected, forward);
        } else if (first instanceof ListTrackItem && last instanceof ListTrackItem) {
            const count = fileStateCollection.getFile(first.fileId)?.trk.length ?? 0;
            const index = forward ? last.trackIndex + 1 : first.trackIndex - 1;
            if (index >= 0 && index < count) candidate = new ListTrackItem(first.fileId, index);
        } else if (first instanceof ListTrackSegmentItem && last instanceof ListTrackSegmentItem) {
            const count = fileStateCollection.getFile(first.fileId)?.trk[first.trackIndex]?.trkseg.length ?? 0;
            const index = forward ? last.segmentIndex + 1 : first.segmentIndex - 1;
            if (index >= 0 && index < count)
                candidate = new ListTrackSegmentItem(first.fileId, first.trackIndex, index);
        } else if (first instanceof ListWaypointItem && last instanceof ListWaypointItem) {
            const count = fileStateCollection.getFile(first.fileId)?.wpt.length ?? 0;
            const index = forward ? last.waypointIndex + 1 : first.waypointIndex - 1;
            if (index >= 0 && index < count) candidate = new ListWaypointItem(first.fileId, index);
        }
        if (!candidate) return;
        if (!extend) this.selectItem(candidate);
        else if (!this._tree.has(candidate)) this.addSelectItem(candidate);
    }

    private _nextFile(selected: ListItem[], forward: boolean): ListItem | undefined {
        const order = appSettings.fileOrder.latest ?? [];
        if (order.length <= 1) return undefined;
        const positions = selected
            .filter((item) => item instanceof ListFileItem)
            .map((item) => order.indexOf(item.getFileId()))
            .filter((position) => position >= 0);
        if (positions.length === 0) return undefined;
        const start = forward ? Math.max(...positions) : Math.min(...positions);
        const step = forward ? 1 : -1;
        // Step until a file that is not selected; the walk stops before coming back to where it began.
        let position = start;
        for (;;) {
            const next = (position + step + order.length) % order.length;
            if (next === start) break;
            position = next;
            if (!this._tree.has(new ListFileItem(order[position]))) break;
        }
        return position === start ? undefined : new ListFileItem(order[position]);
    }

    /** The flat list of selected items in the order `applyToOrderedSelectedItemsFromFile` visits them. */
    getOrderedSelection(reverse = false): ListItem[] {
        const items: ListItem[] = [];
        this.applyToOrderedSelectedItemsFromFile((_fileId, _level, group) => items.push(...group), reverse);
        return items;
    }

    /** For each open file in the collection's order, its selected items in tree order, one call per level. */
    applyToSelectedItemsFromFile(callback: ItemsCallback): void {
        const selected = this._tree.getSelected();
        for (const fileId of get(fileStateCollection).keys()) {
            const own = selected.filter((item) => item.level !== ListLevel.ROOT && item.getFileId() === fileId);
            for (const [level, group] of groupByLevel(own)) callback(fileId, level, group);
        }
    }

    applyToOrderedSelectedItemsFromFile(callback: ItemsCallback, reverse = true): void {
        applyToOrderedItemsFromFile(this._tree.getSelected(), callback, reverse);
    }

    copySelection(): boolean {
        const selected = this._tree.getSelected();
        if (selected.length === 0) return false;
        copied.set(selected);
        cut.set(false);
        return true;
    }

    cutSelection(): void {
        if (this.copySelection()) cut.set(true);
    }

    resetCopied(): void {
        copied.set(undefined);
        cut.set(false);
    }
}

export const selection = new SelectionStore();
