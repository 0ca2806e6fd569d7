import { derived, writable } from 'svelte/store';
import { provideCurrentToolName } from '../shell/ports/tool';
import { provideToolOpener } from '../store/ports/tool';
import { provideCurrentTool, provideToolIds } from '../map/ports/editor';

/** The tool panels of the editor; the member names are part of the "tool.open" usage event. */
export enum Tool {
    ROUTING = 0,
    WAYPOINT = 1,
    SCISSORS = 2,
    TIME = 3,
    MERGE = 4,
    EXTRACT = 5,
    ELEVATION = 6,
    REDUCE = 7,
    CLEAN = 8,
    WEATHER = 9,
    STAGES = 10,
    COMPARE = 11,
    MY_TRACKS = 12,
    SHEET = 13,
    PUBLISH = 14,
    AI_ASSISTANT = 15,
    AVALANCHE = 16,
    OFFLINE_MAPS = 17,
    NAVIGATION = 18,
}

/** The open tool panel, or null when none is open. */
export const currentTool = writable<Tool | null>(null);

// The document store opens the routing tool for a new file; the map reacts to the open tool.
provideToolOpener((tool) => {
    if (tool === 'routing') currentTool.set(Tool.ROUTING);
});
provideCurrentTool(currentTool);
provideToolIds(Tool);
provideCurrentToolName(derived(currentTool, (tool) => (tool === null ? null : Tool[tool].toLowerCase())));
