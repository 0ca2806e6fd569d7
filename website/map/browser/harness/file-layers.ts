// The open-file layers on the page under test: the program's store on this page's database, the file
// layers mounted as the editor mounts them, and handles for the tests.
import { parseGPX, ListFileItem, ListTrackItem, ListTrackSegmentItem, ListWaypointItem } from 'gpx';
import { mount } from 'svelte';
import { writable, type Writable } from 'svelte/store';
import { db } from '../../../store/db';
import { fileActionManager } from '../../../store/history/file-action-manager';
import { fileActions } from '../../../store/actions';
import { fileStateCollection } from '../../../store/files/collection';
import { loadFiles } from '../../../store/loading';
import { provideElevationLookup } from '../../../store/ports/terrain';
import { selection } from '../../../store/selection/selection';
import { appSettings } from '../../../store/settings/app-settings';
import { gpxColors } from '../../file-layers/colors';
import { gpxLayers } from '../../file-layers/collection';
import GPXLayers from '../../file-layers/GPXLayers.svelte';
import { editsDrawn, linesTaken } from '../../file-layers/line-updates';
import { provideCurrentTool, Tools } from '../../ports/editor';

/** What the file layers add to the page's test handle. */
export type FileLayersHandle = ReturnType<typeof fileLayersHandle>;

export async function startFileLayers(handles: object): Promise<void> {
    appSettings.connectToDatabase(db);
    await fileStateCollection.connectToDatabase(db);
    const tool = writable<number | null>(null);
    provideCurrentTool(tool);
    mount(GPXLayers, { target: document.body });
    Object.assign(handles, fileLayersHandle(tool));
}

function fileLayersHandle(tool: Writable<number | null>) {
    return {
        fileActionManager,
        fileActions,
        selection,
        loadFiles,
        parseGPX,
        gpxLayers,
        gpxColors,
        linesTaken,
        editsDrawn,
        tool,
        Tools,
        items: { ListFileItem, ListTrackItem, ListTrackSegmentItem, ListWaypointItem },
        provideElevationLookup,
        // The reduce tool's preview over this map, for its benchmark.
        reduceTool: () =>
            Promise.all([import('../../../tools/reduce/reduce-preview'), import('../../../tools/reduce/tolerance')]),
    };
}
