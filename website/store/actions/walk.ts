import {
    ListLevel,
    ListRootItem,
    type ListItem,
    type ListTrackItem,
    type ListTrackSegmentItem,
    type ListWaypointItem,
} from 'gpx';
import { get } from 'svelte/store';
import type { DraftFile, DraftMap } from '../history/file-action-manager';
import { selection } from '../selection/selection';

export type DraftVisitor = (file: DraftFile, fileId: string, level: ListLevel, items: ListItem[]) => void;

/**
 * Walks the selection file by file in the user's order, giving each visit the working copy of its file;
 * files that are not open are skipped. Items come highest index first unless `reverse` is false.
 */
export function walkSelection(draft: DraftMap, visit: DraftVisitor, reverse = true): void {
    selection.applyToOrderedSelectedItemsFromFile((fileId, level, items) => {
        const file = draft.get(fileId);
        if (file) visit(file, fileId, level, items);
    }, reverse);
}

export function selectedItems(): ListItem[] {
    return get(selection).getSelected();
}

export function isSelectionEmpty(): boolean {
    return selectedItems().length === 0;
}

/** True when a file, track or segment is selected (waypoints do not count). */
export function hasSelectedTraces(): boolean {
    return get(selection).hasAnyChildren(new ListRootItem(), true, ['waypoints']);
}

/** The ids of the files holding a selected item, in the user's file order. */
export function selectedFileIds(): string[] {
    const ids: string[] = [];
    selection.applyToOrderedSelectedItemsFromFile((fileId) => {
        if (!ids.includes(fileId)) ids.push(fileId);
    });
    return ids;
}

export const trackIndices = (items: ListItem[]): number[] => items.map((item) => (item as ListTrackItem).trackIndex);
export const segmentIndices = (items: ListItem[]): number[] =>
    items.map((item) => (item as ListTrackSegmentItem).segmentIndex);
export const waypointIndices = (items: ListItem[]): number[] =>
    items.map((item) => (item as ListWaypointItem).waypointIndex);
/** The track of a group of segment items (a group always belongs to one track). */
export const trackOf = (items: ListItem[]): number => (items[0] as ListTrackSegmentItem).trackIndex;
