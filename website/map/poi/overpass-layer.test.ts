import 'fake-indexeddb/auto';
import type { LayerEventManager } from '../layer-events';
import type { Map as MapLibreMap } from 'maplibre-gl';
import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { db } from '../../store/db';
import { appSettings } from '../../store/settings/app-settings';
import { until } from '../../store/test/helpers';
import { overpassTree } from '../../catalogue/trees';
import { withLeavesOn } from '../../catalogue/layer-tree';
import { FakeMap } from '../test/fake-map';
import { startServices, type Services } from '../test/support';
import { MAX_REQUESTS, OverpassLayer } from './overpass-layer';
import { EXPIRATION_TIME } from './poi-store';
import { tileBounds, type TileXY } from './tiles';

type BBox = [number, number, number, number];

/** The renderer's map as the layer uses it: a camera and a GeoJSON source that takes new data. */
class PoiMap extends FakeMap {
    // Below the query zoom, so that switching queries on asks nothing unless a test moves the camera.
    zoom = 11;
    bbox: BBox = [2.15, 41.39, 2.17, 41.4];
    images = new Set<string>();
    getZoom = () => this.zoom;
    getBounds = () => {
        const [w, s, e, n] = this.bbox;
        return { getWest: () => w, getSouth: () => s, getEast: () => e, getNorth: () => n };
    };
    hasImage = (id: string) => this.images.has(id);
    removeSource(id: string) {
        delete this.sources[id];
    }
    addImage = (id: string) => void this.images.add(id);
    addSource(id: string, source: { data: unknown }) {
        super.addSource(id, {
            ...source,
            setData: (data: unknown) => (source.data = data),
            get data() {
                return source.data;
            },
        });
    }
    drawn(): number[] {
        const source = this.getSource('overpass') as
            { data: { features: { properties: { id: number } }[] } } | undefined;
        return (source?.data.features ?? []).map((f) => f.properties.id).sort();
    }
}

const pointerEvents = { on: () => {}, off: () => {} } as unknown as LayerEventManager;

let services: Services;
let map: PoiMap;
let layer: OverpassLayer;

beforeAll(async () => {
    services = await startServices({ slowMs: 1500 });
});
afterAll(async () => {
    await services.close();
});
beforeEach(async () => {
    layer?.remove();
    await db.overpasstiles.clear();
    await db.overpassdata.clear();
    services.reset();
    appSettings.currentOverpassQueries.set(withLeavesOn(overpassTree, []));
    map = new PoiMap();
    map.addLayer({ id: 'overpass-end', type: 'symbol', source: 'empty-source' });
    layer = new OverpassLayer(map as unknown as MapLibreMap, pointerEvents);
    layer.overpassUrl = `${services.origin}/overpass/api/interpreter`;
    layer.add();
});

const overpassRequests = () => services.requests.filter((r) => r.url.startsWith('/overpass'));
const askedQL = () => overpassRequests().map((r) => new URL(r.url, services.origin).searchParams.get('data') ?? '');
const select = (...ids: string[]) => appSettings.currentOverpassQueries.set(withLeavesOn(overpassTree, ids));
const tileBox = ({ x, y }: TileXY): BBox => {
    const [w, s, e, n] = tileBounds(x, y);
    // Just inside, so only this tile is touched.
    return [w + 1e-6, s + 1e-6, e - 1e-6, n - 1e-6];
};
const centre = { x: 2072, y: 1529 };

describe('OverpassLayer', () => {
    it('asks each visible zoom-12 tile once for a switched-on query and draws the stored points', async () => {
        map.zoom = 13;
        map.bbox = [2.12, 41.38, 2.21, 41.44]; // two tiles side by side
        select('water');
        await until(() => map.drawn().length === 4, 'water points drawn');
        const asked = askedQL();
        expect(asked).toHaveLength(2);
        expect(new Set(asked.map((ql) => ql.slice(0, ql.indexOf(']'))))).toHaveLength(2);
        for (const ql of asked) expect(ql.match(/nwr/g)).toHaveLength(3);
        expect(map.drawn()).toEqual([2400002, 2400003, 2400005, 2400007]);
        expect(map.getLayer('overpass')).toMatchObject({
            type: 'symbol',
            layout: { 'icon-image': ['get', 'icon'], 'icon-size': 0.25 },
        });
        expect(map.layerIds()).toEqual(['overpass', 'overpass-end']);
    });

    it('sends nothing for tiles answered two days ago and draws their points at once', async () => {
        select('water');
        await layer.query(tileBox(centre));
        expect(overpassRequests()).toHaveLength(1);
        await db.overpasstiles.update(['water', centre.x, centre.y], { time: Date.now() - 48 * 3600_000 });
        await layer.query(tileBox(centre));
        expect(overpassRequests()).toHaveLength(1);
        expect(map.drawn()).toEqual([2400002, 2400003, 2400005]);
    });

    it('hides the points of a query switched off and shows them again without a request', async () => {
        select('water', 'bakery');
        await layer.query(tileBox(centre));
        await until(() => map.drawn().length === 4, 'points drawn');
        select('bakery');
        expect(map.drawn()).toEqual([2400001]);
        expect(await db.overpassdata.count()).toBe(4);
        select('water', 'bakery');
        expect(map.drawn()).toEqual([2400001, 2400002, 2400003, 2400005]);
        await layer.query(tileBox(centre));
        expect(overpassRequests()).toHaveLength(1);
    });

    it('asks an expired tile again, for the expired queries only, and replaces its points', async () => {
        select('water', 'bakery');
        await layer.query(tileBox(centre));
        await db.overpasstiles.update(['water', centre.x, centre.y], { time: Date.now() - EXPIRATION_TIME - 1 });
        layer.overpassUrl = `${services.origin}/overpass/updated/api/interpreter`;
        await layer.query(tileBox(centre));
        const asked = askedQL();
        expect(asked).toHaveLength(2);
        expect(asked[1]).not.toContain('bakery');
        await until(() => map.drawn().includes(2400009), 'refreshed points drawn');
        expect(map.drawn()).toEqual([2400001, 2400003, 2400005, 2400009]);
    });

    it('never asks for one tile twice at once', async () => {
        select('water');
        await Promise.all([layer.query(tileBox(centre)), layer.query(tileBox(centre)), layer.query(tileBox(centre))]);
        expect(overpassRequests()).toHaveLength(1);
    });

    it(`runs at most ${MAX_REQUESTS} requests at once; a tile left out is asked after the next move`, async () => {
        services.fail('/overpass', 'slow');
        select('bakery');
        // Seven tiles in a row.
        const [w, s] = tileBounds(2070, 1529);
        const [, , e, n] = tileBounds(2076, 1529);
        map.bbox = [w + 1e-6, s + 1e-6, e - 1e-6, n - 1e-6];
        const running = layer.query(map.bbox);
        await until(
            () => layer.currentQueries.size === MAX_REQUESTS && overpassRequests().length === MAX_REQUESTS,
            'six requests',
        );
        await running;
        expect(overpassRequests()).toHaveLength(MAX_REQUESTS);
        expect(layer.currentQueries.size).toBe(0);
        services.reset();
        map.zoom = 13;
        map.fire('moveend');
        await until(() => overpassRequests().length === 1 && layer.currentQueries.size === 0, 'the seventh tile');
        expect(await db.overpasstiles.count()).toBe(7);
    });

    it('asks nothing below zoom 12 and still draws stored points', async () => {
        select('bakery');
        await layer.query(tileBox(centre));
        services.reset();
        map.bbox = [1.9, 41.2, 2.4, 41.6];
        map.fire('moveend');
        select('bakery', 'water');
        // A query marks its tiles at once; the stored points are drawn when the database answers.
        expect(layer.currentQueries.size).toBe(0);
        await until(() => map.drawn().length === 1, 'the stored point drawn');
        expect(overpassRequests()).toHaveLength(0);
        expect(map.drawn()).toEqual([2400001]);
    });

    it('leaves no trace of a failed request, so the tile is asked again', async () => {
        select('water');
        for (const mode of ['500', 'drop'] as const) {
            services.fail('/overpass', mode, 1);
            await layer.query(tileBox(centre));
            expect(layer.currentQueries.size).toBe(0);
            expect(await db.overpasstiles.count()).toBe(0);
        }
        await layer.query(tileBox(centre));
        expect(await db.overpasstiles.count()).toBe(1);
        expect(overpassRequests()).toHaveLength(3);
    });

    it('re-adds its source and layer after a basemap change and removes everything on remove', async () => {
        select('bakery');
        await layer.query(tileBox(centre));
        await until(() => map.drawn().length === 1, 'bakery drawn');
        map.setStyle({
            version: 8,
            sources: {},
            layers: [{ id: 'overpass-end', type: 'symbol', source: 'empty-source' }],
        });
        expect(map.drawn()).toEqual([2400001]);
        layer.remove();
        expect(map.getLayer('overpass')).toBeUndefined();
        expect(map.getSource('overpass')).toBeUndefined();
        map.zoom = 13;
        map.fire('moveend');
        select('water');
        await new Promise((resolve) => setTimeout(resolve, 50));
        expect(overpassRequests()).toHaveLength(1);
        expect(map.drawn()).toEqual([]);
    });
});
