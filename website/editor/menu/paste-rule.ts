import { ListLevel, type ListItem } from 'gpx';

/** Level of the first copied item → levels of the items a paste is offered on. */
export const allowedPastes: Record<ListLevel, readonly ListLevel[]> = {
    [ListLevel.ROOT]: [],
    [ListLevel.FILE]: [ListLevel.ROOT, ListLevel.FILE],
    [ListLevel.TRACK]: [ListLevel.ROOT, ListLevel.FILE, ListLevel.TRACK],
    [ListLevel.SEGMENT]: [ListLevel.ROOT, ListLevel.FILE, ListLevel.TRACK, ListLevel.SEGMENT],
    [ListLevel.WAYPOINTS]: [ListLevel.FILE, ListLevel.WAYPOINTS, ListLevel.WAYPOINT],
    [ListLevel.WAYPOINT]: [ListLevel.FILE, ListLevel.WAYPOINTS, ListLevel.WAYPOINT],
};

/** Something is copied and, when something is selected, it may go after the last selected item. */
export function allowedPaste(copied: readonly ListItem[] | undefined, selected: readonly ListItem[]): boolean {
    if (!copied || copied.length === 0) return false;
    const last = selected.at(-1);
    return last === undefined || allowedPastes[copied[0].level].includes(last.level);
}
