import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import type { CloudRoute, TripRow, TripTable } from '../../cloud/types';
import { MemoryCacheStorage } from '../../cloud/test/memory-caches';
import { getCachedJSON, putCachedJSON } from '../../cloud/offline-data';
import { collectTileUrls, type TileSourceMap } from '../../map/offline/prefetch';
import {
    countAreaTiles,
    getStoredTile,
    listOfflineAreas,
    saveOfflineArea,
    type OfflineArea,
} from '../../map/offline/store';
import { freshOfflineStore, startServices, type Services } from '../../map/test/support';
import type { PreparationStep } from './offline-preparation';

// The cloud calls are fakes over one project's data; the offline data cache, the offline map store and
// the tile server are real.
const cloud = vi.hoisted(() => ({
    routes: [] as CloudRoute[],
    tables: {} as Partial<Record<TripTable, TripRow[]>>,
    failingGpx: new Set<string>(),
    calls: [] as string[],
    notices: [] as [string, string][],
}));

vi.mock('../../cloud/routes', () => ({
    listProjectRoutes: async (projectId: string) => {
        cloud.calls.push(`routes ${projectId}`);
        return cloud.routes;
    },
    downloadRouteGpx: async (path: string) => {
        cloud.calls.push(`gpx ${path}`);
        if (cloud.failingGpx.has(path)) throw new Error(`Object not found: ${path}`);
        return new Blob(['<gpx/>']);
    },
}));
vi.mock('../../cloud/members', () => ({
    listProjectMembers: async (projectId: string) => {
        cloud.calls.push(`members ${projectId}`);
        return [];
    },
}));
vi.mock('../../cloud/trips', async (original) => {
    const { tripTableOrder } = await original<typeof import('../../cloud/trips')>();
    return {
        tripTableOrder,
        listTripRows: async (table: TripTable, projectId: string, order = tripTableOrder[table]) => {
            cloud.calls.push(`${table} ${projectId} by ${order.join(',')}`);
            return cloud.tables[table] ?? [];
        },
    };
});
vi.mock('../../cloud/trip-files', () => ({
    cacheTripFiles: async (paths: string[], onEach: () => void) => {
        for (const path of paths) {
            cloud.calls.push(`file ${path}`);
            onEach();
        }
    },
}));
vi.mock('../toast', () => ({
    toast: Object.fromEntries(
        ['success', 'error', 'info', 'warning'].map((kind) => [
            kind,
            (text: string) => cloud.notices.push([kind, text]),
        ]),
    ),
}));

const { prepareProjectOffline, readPreparedTime, routesArea, stepText, MAP_TILE_CAP } =
    await import('./offline-preparation');

let services: Services;
beforeAll(async () => {
    services = await startServices();
});
afterAll(() => services.close());

beforeEach(() => {
    freshOfflineStore();
    vi.stubGlobal('caches', new MemoryCacheStorage());
    cloud.routes = [];
    cloud.tables = {};
    cloud.failingGpx.clear();
    cloud.calls = [];
    cloud.notices = [];
});
afterEach(() => vi.unstubAllGlobals());

function route(id: string, bbox: unknown): CloudRoute {
    return {
        id,
        name: `Route ${id}`,
        gpx_path: `p1/${id}.gpx`,
        distance_km: 10,
        gain_m: 100,
        loss_m: 100,
        bbox: bbox as CloudRoute['bbox'],
        updated_at: '2026-06-01T10:00:00Z',
        variant_of: null,
        variant_reason: null,
    };
}

/** A map whose style shows the fixture server's tiles, one source per kind given. */
function tileMap(kinds: ('raster' | 'overlay')[]): TileSourceMap {
    const sources = Object.fromEntries(
        kinds.map((kind) => [kind, { type: 'raster', tiles: [`${services.origin}/tiles/${kind}/{z}/{x}/{y}.png`] }]),
    );
    return { getStyle: () => ({ sources }), getSource: (id) => sources[id] };
}

async function prepare(map?: TileSourceMap) {
    const steps: PreparationStep[] = [];
    const time = await prepareProjectOffline('p1', { map: () => map, onStep: (step) => steps.push(step) });
    return { time, steps };
}

// The route around Andorra la Vella; with the margin, about a hundred tiles from zoom 8 to 15.
const SMALL_BOX = [1.5, 42.49, 1.53, 42.52];

describe('preparing a project', () => {
    it('without routes: reads the lists and every trip table in the tabs’ orders, keeps files in row order, skips the map and is done', async () => {
        cloud.tables = {
            documents: [
                { id: 'd1', project_id: 'p1', storage_path: 'p1/ticket.pdf' },
                { id: 'd2', project_id: 'p1', storage_path: 'p1/booking.pdf' },
            ],
            journal_entries: [
                { id: 'j1', project_id: 'p1', photo_paths: ['p1/a.jpg', 'p1/b.jpg'] },
                { id: 'j2', project_id: 'p1', photo_paths: null },
                { id: 'j3', project_id: 'p1', photo_paths: ['p1/c.jpg'] },
            ],
        };
        const { time, steps } = await prepare(tileMap(['raster']));

        expect(cloud.calls).toEqual([
            'routes p1',
            'members p1',
            'stages p1 by position,created_at,id',
            'stops p1 by created_at,id',
            'budget_items p1 by category,created_at,id',
            'checklist_items p1 by list_name,position,created_at,id',
            'documents p1 by created_at,id',
            'journal_entries p1 by day,created_at,id',
            'file p1/ticket.pdf',
            'file p1/booking.pdf',
            'file p1/a.jpg',
            'file p1/b.jpg',
            'file p1/c.jpg',
        ]);
        expect(steps.map((step) => stepText(step, 'en'))).toEqual([
            'Saving data…',
            'Files 1/5',
            'Files 2/5',
            'Files 3/5',
            'Files 4/5',
            'Files 5/5',
        ]);
        expect(await listOfflineAreas()).toEqual([]);
        expect(cloud.notices).toEqual([['success', 'Project ready to use without connection']]);
        expect(time).toMatch(/^\d{4}-\d\d-\d\dT/);
        expect(await readPreparedTime('p1')).toBe(time);
    });

    it.each([
        ['routes without a box of four numbers', [null, [1, 42, 2], [1, 42, Number.NaN, 43]], true],
        ['a map that has not loaded', [SMALL_BOX, SMALL_BOX], false],
    ])('with %s: downloads every route one after another, skips the map and is done', async (_, boxes, withMap) => {
        cloud.routes = boxes.map((box, i) => route(`r${i + 1}`, box));
        const { time, steps } = await prepare(withMap ? tileMap(['raster']) : undefined);

        const gpx = cloud.calls.filter((call) => call.startsWith('gpx'));
        expect(gpx).toEqual(cloud.routes.map((r) => `gpx ${r.gpx_path}`));
        const routeSteps = steps.filter((step) => step.stage === 'routes').map((step) => stepText(step, 'en'));
        expect(routeSteps).toEqual(cloud.routes.map((_, i) => `Routes ${i + 1}/${cloud.routes.length}`));
        expect(steps.some((step) => step.stage === 'map')).toBe(false);
        expect(await listOfflineAreas()).toEqual([]);
        expect(cloud.notices).toEqual([['success', 'Project ready to use without connection']]);
        expect(await readPreparedTime('p1')).toBe(time);
    });

    it('stores the tiles around the routes in the offline map store as the project’s map and says how many', async () => {
        cloud.routes = [route('r1', SMALL_BOX), route('r2', [1.51, 42.5, 1.52, 42.51]), route('r3', null)];
        const map = tileMap(['raster']);
        const { steps } = await prepare(map);

        const area = routesArea(cloud.routes)!;
        expect(area.map((v) => +v.toFixed(6))).toEqual([1.48, 42.47, 1.55, 42.54]);
        const { urls } = collectTileUrls(map, area, 8, 15);
        const [saved] = await listOfflineAreas();
        expect(saved).toMatchObject({
            name: 'Route r1',
            bounds: area,
            minZoom: 8,
            maxZoom: 15,
            layers: ['raster'],
            tiles: urls.length,
            complete: true,
            project: 'p1',
        });
        expect(await countAreaTiles(saved.id)).toBe(urls.length);
        // Served offline from the store: the first and the last address of the area.
        expect((await getStoredTile(urls[0]))?.type).toBe('image/png');
        expect((await getStoredTile(urls.at(-1)!))?.areas).toEqual([saved.id]);
        const mapSteps = steps.filter((step) => step.stage === 'map');
        expect(mapSteps.at(-1)).toEqual({ stage: 'map', done: urls.length, total: urls.length });
        expect(cloud.notices).toEqual([
            ['success', `Project ready to use without connection: ${urls.length} map tiles stored on this device.`],
        ]);
    });

    it('keeps the first 6,000 tiles of a larger area in source, zoom, column and row order and says it was cut', async () => {
        // Two sources of 3,177 tiles each over the area: the cut falls in the second source's zoom 15.
        cloud.routes = [route('r1', [1.32, 42.32, 1.78, 42.68])];
        const map = tileMap(['raster', 'overlay']);
        await prepare(map);

        const all = collectTileUrls(map, routesArea(cloud.routes)!, 8, 15, Infinity).urls;
        expect(all).toHaveLength(6354);
        const [saved] = await listOfflineAreas();
        expect(saved.tiles).toBe(MAP_TILE_CAP);
        expect(await countAreaTiles(saved.id)).toBe(MAP_TILE_CAP);
        const stored = await Promise.all(all.map(async (url) => (await getStoredTile(url)) !== undefined));
        expect(stored.indexOf(false)).toBe(MAP_TILE_CAP);
        expect(stored.lastIndexOf(true)).toBe(MAP_TILE_CAP - 1);
        expect(cloud.notices).toEqual([
            [
                'info',
                'The area is very large: only part of the map was downloaded. It needs 6,354 map tiles; at most 6,000 are stored per project.',
            ],
            ['success', 'Project ready to use without connection: 6,000 map tiles stored on this device.'],
        ]);
    }, 120_000);

    it('a route whose file cannot be had ends the run: earlier copies stay, the prepared time does not change', async () => {
        await putCachedJSON('prepared:p1', '2026-05-01T08:00:00.000Z');
        cloud.routes = [route('r1', SMALL_BOX), route('r2', SMALL_BOX), route('r3', SMALL_BOX)];
        cloud.tables = { documents: [{ id: 'd1', project_id: 'p1', storage_path: 'p1/ticket.pdf' }] };
        cloud.failingGpx.add('p1/r2.gpx');
        const { time, steps } = await prepare(tileMap(['raster']));

        expect(time).toBeUndefined();
        expect(cloud.calls.filter((call) => /^(gpx|file)/.test(call))).toEqual(['gpx p1/r1.gpx', 'gpx p1/r2.gpx']);
        expect(steps.map((step) => step.stage)).toEqual(['data', 'routes', 'routes']);
        expect(await listOfflineAreas()).toEqual([]);
        expect(cloud.notices).toEqual([['error', 'Object not found: p1/r2.gpx']]);
        expect(await readPreparedTime('p1')).toBe('2026-05-01T08:00:00.000Z');
        expect(await getCachedJSON('prepared:p1')).toBe('2026-05-01T08:00:00.000Z');
    });

    it('preparing again replaces the prepared time and the project’s map, keeping other maps', async () => {
        const other = {
            name: 'Pyrenees',
            bounds: [0, 42, 3, 43] as OfflineArea['bounds'],
            minZoom: 6,
            maxZoom: 12,
            layers: [],
            tiles: 0,
        };
        await saveOfflineArea({ ...other, id: 'region', bytes: 0, created: 1, complete: true } as OfflineArea);
        await saveOfflineArea({
            ...other,
            id: 'p2-map',
            bytes: 0,
            created: 2,
            complete: true,
            project: 'p2',
        } as OfflineArea);
        cloud.routes = [route('r1', SMALL_BOX)];
        const map = tileMap(['raster']);
        const first = (await prepare(map)).time!;
        const firstArea = (await listOfflineAreas()).find((area) => area.project === 'p1')!;

        await new Promise((resolve) => setTimeout(resolve, 5));
        cloud.routes = [route('r1', [1.6, 42.49, 1.63, 42.52])];
        const second = (await prepare(map)).time!;

        expect(second > first).toBe(true);
        expect(await readPreparedTime('p1')).toBe(second);
        const all = await listOfflineAreas();
        expect(all.map((area) => area.id).slice(1)).toEqual(['p2-map', 'region']);
        const areas = all.filter((area) => area.project === 'p1');
        expect(areas).toHaveLength(1);
        expect(areas[0].id).not.toBe(firstArea.id);
        expect(areas[0].bounds[0]).toBeCloseTo(1.58);
        expect(await countAreaTiles(firstArea.id)).toBe(0);
        // A tile both areas need stays, now held by the new map only.
        const shared = collectTileUrls(map, areas[0].bounds, 8, 8).urls[0];
        expect((await getStoredTile(shared))?.areas).toEqual([areas[0].id]);
    });
});

describe('step texts', () => {
    it.each<[PreparationStep, string, string]>([
        [{ stage: 'data' }, 'en', 'Saving data…'],
        [{ stage: 'routes', done: 2, total: 3 }, 'en', 'Routes 2/3'],
        [{ stage: 'files', done: 1, total: 12 }, 'ca', 'Fitxers 1/12'],
        [{ stage: 'map', done: 4500, total: 6000 }, 'es', 'Mapa 4500/6000'],
    ])('%o in %s', (step, lang, text) => expect(stepText(step, lang)).toBe(text));
});
