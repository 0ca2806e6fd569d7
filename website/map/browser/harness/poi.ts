// The points-of-interest layer on the page under test, made for each new map as the layer control makes it,
// and handles for the tests.
import { db } from '../../../store/db';
import { fileStateCollection } from '../../../store/files/collection';
import { appSettings } from '../../../store/settings/app-settings';
import { withLeavesOn } from '../../../catalogue/layer-tree';
import { overpassTree } from '../../../catalogue/trees';
import type { MapStore } from '../../map-store';
import { OverpassLayer } from '../../poi';

export function startPoiLayer(handles: Record<string, unknown> & { map: MapStore }): void {
    const selectPoiQueries = (ids: string[]) => appSettings.currentOverpassQueries.set(withLeavesOn(overpassTree, ids));
    const waypointsOf = (fileId: string) =>
        fileStateCollection.getFile(fileId)?.wpt.map((w) => ({
            name: w.name,
            sym: w.sym,
            desc: w.desc,
            lat: w.getLatitude(),
            lon: w.getLongitude(),
        })) ?? [];
    Object.assign(handles, { db, selectPoiQueries, waypointsOf });
    handles.map.onLoad((map) => {
        const layer = new OverpassLayer(map, handles.map.layerEventManager!);
        layer.add();
        handles.poiLayer = layer;
    });
}
