import { ListLevel } from 'gpx';
import { writable } from 'svelte/store';

/** Level of the dragged items → levels of the lists that may receive them. */
export const allowedMoves: Record<ListLevel, ListLevel[]> = {
    [ListLevel.ROOT]: [],
    [ListLevel.FILE]: [ListLevel.FILE],
    [ListLevel.TRACK]: [ListLevel.FILE, ListLevel.TRACK],
    [ListLevel.SEGMENT]: [ListLevel.FILE, ListLevel.TRACK, ListLevel.SEGMENT],
    [ListLevel.WAYPOINTS]: [ListLevel.WAYPOINTS],
    [ListLevel.WAYPOINT]: [ListLevel.WAYPOINTS, ListLevel.WAYPOINT],
};

/** Level of the first copied item → levels of the items on which a paste is offered. */
export const allowedPastes: Record<ListLevel, ListLevel[]> = {
    [ListLevel.ROOT]: [],
    [ListLevel.FILE]: [ListLevel.ROOT, ListLevel.FILE],
    [ListLevel.TRACK]: [ListLevel.ROOT, ListLevel.FILE, ListLevel.TRACK],
    [ListLevel.SEGMENT]: [ListLevel.ROOT, ListLevel.FILE, ListLevel.TRACK, ListLevel.SEGMENT],
    [ListLevel.WAYPOINTS]: [ListLevel.FILE, ListLevel.WAYPOINTS, ListLevel.WAYPOINT],
    [ListLevel.WAYPOINT]: [ListLevel.FILE, ListLevel.WAYPOINTS, ListLevel.WAYPOINT],
};

/** The level of the list a drag started from, or null. */
export const dragging = writable<ListLevel | null>(null);

/** Set by the menus to open the metadata or style popover of the selected item; the popover resets it. */
export const editMetadata = $state({ current: false });
export const editStyle = $state({ current: false });

/** The real id of a list element: text for files and the waypoint group, an index otherwise. */
export function getRealId(level: ListLevel, id: string): string | number {
    return level === ListLevel.FILE || level === ListLevel.WAYPOINTS ? id : Number.parseInt(id, 10);
}
