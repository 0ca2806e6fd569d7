// A page with nothing but the map, over the fixture catalogue of the loopback services, with handles for
// the tests. Only tests load it.
import './harness.css';
import type { Map as MapLibreMap } from 'maplibre-gl';
import { mount } from 'svelte';
import { get } from 'svelte/store';
import '../../../tests/browser/page-handle';
import type { FileLayersHandle } from './file-layers';
import type { OfflineHandle } from './offline';
import type { PoiHandle } from './poi';
import { i18n } from '../../../shell/i18n';
import en from '../../../locales/en.json';
import { appSettings } from '../../../store/settings/app-settings';
import { anchorLayers } from '../../style/anchors';
import MapView from '../../MapView.svelte';
import { map, mapCursor } from '../../map-store';
import { putAreaTiles } from '../../offline/store';
import { provideStyleCatalogue } from '../../ports/style-catalogue';
import { drawSlopeTile } from '../../terrain/slope-protocol';
import { fixtureCatalogue } from '../../test/fixture-catalogue';

const query = new URLSearchParams(location.search);
provideStyleCatalogue(fixtureCatalogue(query.get('services') ?? 'http://services.test'));
i18n.init('en', en);
appSettings.initialize();
appSettings.currentBasemap.set(query.get('basemap') ?? 'vector');

const loaded: string[] = [];
map.onLoad(() => loaded.push('onLoad'));

const base = {
    map,
    /** The MapLibre map once it has loaded. */
    get maplibre(): MapLibreMap | undefined {
        return get(map);
    },
    mapCursor,
    appSettings,
    anchorLayers,
    putAreaTiles,
    drawSlopeTile,
    loaded,
};

/** The map page's test handle; the parts of ?files, ?offline and ?poi are there when the page was opened with them. */
export type MapTestHandle = typeof base & FileLayersHandle & OfflineHandle & PoiHandle;
const handles = base as MapTestHandle;
window.mapTest = handles;

if (query.has('files')) void import('./file-layers').then(({ startFileLayers }) => startFileLayers(handles));
if (query.has('offline'))
    void import('./offline').then(({ startOfflinePanel }) =>
        startOfflinePanel(handles, query.get('offline') === 'wide'),
    );
if (query.has('poi')) void import('./poi').then(({ startPoiLayer }) => startPoiLayer(handles));
mount(MapView, { target: document.getElementById('app')!, props: { hash: false } });
