// What the map's cards and layers need of the editor page: which tool panel is open. The editor page
// installs its own store with `provideCurrentTool` and the numbers of its tools with `provideToolIds`; until
// then no tool is open.
import { readable, type Readable } from 'svelte/store';

export interface MapToolIds {
    ROUTING: number;
    WAYPOINT: number;
    SCISSORS: number;
}

/** The editor's tools the map reacts to, as the editor numbers them; numbers no tool has until it says. */
export const Tools: Readonly<MapToolIds> = { ROUTING: -1, WAYPOINT: -2, SCISSORS: -3 };

let currentToolStore: Readable<number | null> = readable(null);

export function provideCurrentTool(store: Readable<number | null>): void {
    currentToolStore = store;
}

export function provideToolIds(ids: MapToolIds): void {
    Object.assign(Tools, { ROUTING: ids.ROUTING, WAYPOINT: ids.WAYPOINT, SCISSORS: ids.SCISSORS });
}

/** The open tool panel, or null. */
export const currentTool = (): Readable<number | null> => currentToolStore;
