import { ListLevel, ListTrackSegmentItem, sortItems, type ListItem } from 'gpx';
import { appSettings } from '../settings/app-settings';

export type ItemsCallback = (fileId: string, level: ListLevel, items: ListItem[]) => void;

/** The key of the group an item is walked in: its level, and for a segment its track too. */
function groupKey(item: ListItem): string {
    return item instanceof ListTrackSegmentItem ? `${item.level}:${item.trackIndex}` : `${item.level}`;
}

/**
 * Splits one file's items into groups of one level (segments: of one track), so that a walk never
 * treats an item at another item's level or track. Groups follow the order of their first items.
 */
export function groupByLevel(items: ListItem[]): [ListLevel, ListItem[]][] {
    const groups = new Map<string, ListItem[]>();
    for (const item of items) {
        const key = groupKey(item);
        const group = groups.get(key);
        if (group) group.push(item);
        else groups.set(key, [item]);
    }
    return [...groups.values()].map((group) => [group[0].level, group]);
}

/**
 * Walks the items file by file in the user's file order; within a file, one call per level (and per
 * track for segments), items sorted by index, highest first when `reverse` (so callers can remove by
 * index without disturbing the items still to come).
 */
export function applyToOrderedItemsFromFile(items: ListItem[], callback: ItemsCallback, reverse = true): void {
    for (const fileId of appSettings.fileOrder.latest ?? []) {
        const own = items.filter((item) => item.level !== ListLevel.ROOT && item.getFileId() === fileId);
        if (own.length === 0) continue;
        const groups = groupByLevel(sortItems([...own], reverse));
        if (!reverse) groups.sort(([a], [b]) => a - b);
        else groups.sort(([a], [b]) => b - a);
        for (const [level, group] of groups) callback(fileId, level, group);
    }
}
