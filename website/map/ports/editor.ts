// What the map's cards and layers need of the editor page: which tool panel is open. The editor page
// installs its own store with `provideCurrentTool`; until then no tool is open.
import { readable, type Readable } from 'svelte/store';

/** The editor's tools the map reacts to, as its tool enum numbers them. */
export const Tools = { ROUTING: 0, WAYPOINT: 1, SCISSORS: 2 } as const;

let currentToolStore: Readable<number | null> = readable(null);

export function provideCurrentTool(store: Readable<number | null>): void {
    currentToolStore = store;
}

/** The open tool panel, or null. */
export const currentTool = (): Readable<number | null> => currentToolStore;
