// A page with the file tree, the statistics panel and the elevation profile over the real document store
// (IndexedDB of the browser), with handles for the tests. Only tests load it.
import './harness.css';
import { get } from 'svelte/store';
import { mount } from 'svelte';
import '../../../tests/browser/page-handle';
import { i18n } from '../../../shell/i18n';
import en from '../../../locales/en.json';
import {
    appSettings,
    db,
    fileActionManager,
    fileStateCollection,
    gpxStatistics,
    hoveredPoint,
    loadFiles,
    selection,
    slicedGPXStatistics,
} from '../../../store';
import { ListFileItem, ListTrackItem, ListTrackSegmentItem, ListWaypointItem, ListWaypointsItem } from 'gpx';
import { editMetadata, editStyle } from '../../file-tree/levels.svelte';
import { lineSent } from '../../../map/file-layers/line-updates';
import Harness from './Harness.svelte';

i18n.init('en', en);

async function start(): Promise<void> {
    appSettings.connectToDatabase(db);
    await fileStateCollection.connectToDatabase(db);
    mount(Harness, { target: document.getElementById('app')! });
}

const handles = {
    get,
    appSettings,
    fileActionManager,
    fileStateCollection,
    gpxStatistics,
    hoveredPoint,
    loadFiles,
    selection,
    slicedGPXStatistics,
    editMetadata,
    editStyle,
    lineSent,
    items: { ListFileItem, ListTrackItem, ListTrackSegmentItem, ListWaypointItem, ListWaypointsItem },
    ready: start(),
};
/** The tree page's test handle. */
export type TreeTestHandle = typeof handles;
window.treeTest = handles;
