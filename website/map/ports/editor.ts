// What the map's cards and layers need of the editor: the open tool and the document actions they call.
// The editor page and the file actions install their own with `provideEditor`; until then no tool is open
// and the actions do nothing.
import { writable, type Readable } from 'svelte/store';

/** The editor's waypoint tool, as its tool enum numbers it. */
export const WAYPOINT_TOOL = 1;

export interface EditorConnection {
    /** The open tool panel, or null. */
    currentTool: Readable<number | null>;
    deleteWaypoint(fileId: string, waypointIndex: number): void;
}

const noTool = writable<number | null>(null);
let implementation: EditorConnection = { currentTool: noTool, deleteWaypoint: () => {} };

export function provideEditor(connection: EditorConnection): void {
    implementation = connection;
}

export const editor = (): EditorConnection => implementation;
