// The points-of-interest layer on the page under test, made for each new map as the layer control makes it,
// and handles for the tests.
import { db } from '../../../store/db';
import { fileStateCollection } from '../../../store/files/collection';
import { appSettings } from '../../../store/settings/app-settings';
import { withLeavesOn } from '../../../catalogue/layer-tree';
import { overpassTree } from '../../../catalogue/trees';
import type { MapStore } from '../../map-store';
import { OverpassLayer } from '../../poi';

/** Names and places of a file's waypoints, as the tests compare them. */
function waypointsOf(fileId: string) {
    return (
        fileStateCollection.getFile(fileId)?.wpt.map((w) => ({
            name: w.name,
            sym: w.sym,
            desc: w.desc,
            lat: w.getLatitude(),
            lon: w.getLongitude(),
        })) ?? []
    );
}

/** What the points-of-interest layer adds to the page's test handle. */
export interface PoiHandle {
    db: typeof db;
    selectPoiQueries(ids: string[]): void;
    waypointsOf: typeof waypointsOf;
    /** The layer on the current map. */
    poiLayer?: OverpassLayer;
}

export function startPoiLayer(handles: { map: MapStore; poiLayer?: OverpassLayer }): void {
    const selectPoiQueries = (ids: string[]) => appSettings.currentOverpassQueries.set(withLeavesOn(overpassTree, ids));
    Object.assign(handles, { db, selectPoiQueries, waypointsOf } satisfies PoiHandle);
    handles.map.onLoad((map) => {
        const layer = new OverpassLayer(map, handles.map.layerEventManager!);
        layer.add();
        handles.poiLayer = layer;
    });
}
