import { afterAll, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { freshOfflineStore, startServices, type Services } from '../test/support';
import {
    defaultDownloadTuning,
    downloadOfflineArea,
    NoConnectionError,
    retryAfterMs,
    StorageFullError,
    type DownloadProgress,
} from './download';
import type { OfflineAreaPlan } from './plan';
import * as store from './store';

vi.mock('./store', async (importOriginal) => {
    const original = await importOriginal<typeof import('./store')>();
    return { ...original, putAreaTiles: vi.fn(original.putAreaTiles) };
});
const putAreaTiles = vi.mocked(store.putAreaTiles);
const realPut = (await vi.importActual<typeof import('./store')>('./store')).putAreaTiles;

let services: Services;
beforeAll(async () => {
    services = await startServices();
});
afterAll(() => services.close());
beforeEach(() => {
    freshOfflineStore();
    services.reset();
    putAreaTiles.mockReset();
    putAreaTiles.mockImplementation(realPut);
});

const quick = { ...defaultDownloadTuning, backoffMs: 5 };
let run = 0;
/** Tile addresses unique to one test, so the server's reply counters start afresh. */
const tiles = (count: number, failures = 0, status = 200, query = '') => {
    run++;
    return Array.from(
        { length: count },
        (_, i) => `${services.origin}/replies/${failures}/${status}/${run}/${i}${query}`,
    );
};
const area = (id = 'area-1'): store.OfflineArea => ({
    id,
    name: id,
    bounds: [1, 42, 2, 43],
    minZoom: 6,
    maxZoom: 13,
    layers: ['osm'],
    tiles: 0,
    bytes: 0,
    created: 1,
    complete: false,
});
const planOf = (tileUrls: string[], resources: string[] = []): OfflineAreaPlan => ({
    tiles: tileUrls,
    resources,
    layers: ['osm'],
    estimate: 0,
});
const tileBytes = (url: string) =>
    new TextEncoder().encode('tile ' + new URL(url).pathname.slice('/replies'.length)).byteLength;

async function download(
    plan: OfflineAreaPlan,
    options: {
        signal?: AbortSignal;
        onProgress?: (p: DownloadProgress) => void;
        tuning?: typeof quick;
        id?: string;
    } = {},
) {
    const reports: DownloadProgress[] = [];
    const result = await downloadOfflineArea(
        area(options.id),
        plan,
        (p) => {
            reports.push(p);
            options.onProgress?.(p);
        },
        options.signal ?? new AbortController().signal,
        options.tuning ?? quick,
    );
    return { result, reports, last: reports.at(-1)! };
}

describe('a download', () => {
    it('stores every tile in batches of 40 and the resources, and records itself complete', async () => {
        const urls = tiles(90);
        const { result, last } = await download(planOf(urls, [services.origin + '/sprites/basic.json']));
        expect(putAreaTiles.mock.calls.map(([batch]) => batch.length).sort((a, b) => b - a)).toEqual([40, 40, 10]);
        expect(last).toMatchObject({ done: 91, total: 91, failed: 0 });
        expect(result).toMatchObject({ complete: true, tiles: 90, bytes: last.bytes });
        expect((await store.getStoredTile(urls[89]))?.areas).toEqual(['area-1']);
        expect((await store.getStoredResponse(services.origin + '/sprites/basic.json'))?.type).toBe('application/json');
        expect(await store.listOfflineAreas()).toEqual([result]);
    });

    it.each([
        // status, replies refused before success, failed count, stored
        ['204: no tile there, not a failure', 1, 204, 0, false],
        ['404: no tile there, not a failure', 1, 404, 0, false],
        ['500 three times: one failure', 3, 500, 1, false],
        ['500 twice, then a tile', 2, 500, 0, true],
    ])('%s', async (_name, refused, status, failed, stored) => {
        const [url] = tiles(1, refused, status);
        const { result, last } = await download(planOf([url]));
        expect(last.failed).toBe(failed);
        expect(Boolean(await store.getStoredTile(url))).toBe(stored);
        expect(result.complete).toBe(failed === 0);
        expect(services.requests.filter((r) => url.endsWith(r.url))).toHaveLength(
            Math.min(3, status >= 500 ? refused + 1 : 1),
        );
    });

    it('counts a tile whose connection drops three times as failed, and a resource that cannot be fetched', async () => {
        services.fail('/replies', 'drop');
        // A server answered once, so the connection is there.
        const answering = services.origin + '/sprites/basic.json';
        const { result, last } = await download(
            planOf([answering, ...tiles(2)], [services.origin + '/sprites/missing.txt']),
            {
                tuning: { ...quick, workers: 1 },
            },
        );
        expect(last).toMatchObject({ done: 4, failed: 3 });
        expect(result.complete).toBe(false);
    });

    it('stops after the first round of tiles when no server answers, and says there is no connection', async () => {
        services.fail('/replies', 'drop');
        const urls = tiles(200);
        await expect(download(planOf(urls), { tuning: { ...quick, workers: 4 } })).rejects.toThrow(NoConnectionError);
        // Four workers, three attempts each, and a few already on their way: far from the 600 of every tile.
        expect(services.requests.length).toBeLessThanOrEqual(4 * 3 + 4 * 3);
        expect(await store.listOfflineAreas()).toMatchObject([{ id: 'area-1', complete: false }]);
    });

    it('says at once that there is no connection while the device is offline', async () => {
        vi.stubGlobal('navigator', { ...globalThis.navigator, onLine: false });
        try {
            await expect(download(planOf(tiles(3)))).rejects.toThrow(NoConnectionError);
        } finally {
            vi.unstubAllGlobals();
        }
        expect(services.requests).toEqual([]);
        expect(await store.listOfflineAreas()).toEqual([]);
    });

    it('backs off between failed attempts', async () => {
        const [url] = tiles(1, 2, 500);
        await download(planOf([url]), { tuning: { ...quick, backoffMs: 150 } });
        const times = services.requests.map((r) => r.time);
        expect(times[1] - times[0]).toBeGreaterThanOrEqual(140);
        expect(times[2] - times[1]).toBeGreaterThanOrEqual(290);
    });

    it.each([429, 503])('waits as long as a %d reply’s Retry-After asks', async (status) => {
        const [url] = tiles(1, 1, status, '?retry-after=1');
        const { result } = await download(planOf([url]));
        const times = services.requests.map((r) => r.time);
        expect(times).toHaveLength(2);
        expect(times[1] - times[0]).toBeGreaterThanOrEqual(990);
        expect(result.complete).toBe(true);
    });

    it('reports progress at most every 400 ms while the tiles come in', async () => {
        const stamps: number[] = [];
        const { last } = await download(planOf(tiles(120, 0, 200, '?delay=30')), {
            tuning: defaultDownloadTuning,
            onProgress: () => stamps.push(Date.now()),
        });
        const between = stamps.slice(1, -1);
        for (let i = 1; i < between.length; i++) expect(between[i] - between[i - 1]).toBeGreaterThan(400);
        expect(last.done).toBe(120);
    });
});

describe('failed writes', () => {
    it('counts every tile of a batch whose write fails as failed and never records the area complete', async () => {
        putAreaTiles
            .mockImplementationOnce(realPut)
            .mockImplementationOnce(() => Promise.reject(new Error('write failed')));
        const urls = tiles(100);
        const { result, last } = await download(planOf(urls));
        expect(last).toMatchObject({ done: 100, failed: 40 });
        expect(result.complete).toBe(false);
        const stored = await Promise.all(urls.map((u) => store.getStoredTile(u)));
        expect(stored.filter(Boolean)).toHaveLength(60);
        expect((await store.listOfflineAreas())[0].complete).toBe(false);
    });

    it('counts the tiles of a failing last write', async () => {
        putAreaTiles.mockImplementation(() => Promise.reject(new Error('write failed')));
        const { result, last } = await download(planOf(tiles(5)));
        expect(last.failed).toBe(5);
        expect(last.bytes).toBe(0);
        expect(result.complete).toBe(false);
    });

    it('stops on a full store and tells the caller', async () => {
        putAreaTiles.mockImplementation(() => Promise.reject(new DOMException('full', 'QuotaExceededError')));
        const urls = tiles(400);
        const error = await download(planOf(urls)).catch((e: unknown) => e);
        expect(error).toBeInstanceOf(StorageFullError);
        expect((error as StorageFullError).area.complete).toBe(false);
        expect(services.requests.length).toBeLessThan(200);
        expect((await store.listOfflineAreas())[0]).toMatchObject({ id: 'area-1', complete: false });
    });
});

describe('cancel and update', () => {
    it('keeps what was fetched when cancelled after 10 %, listed as incomplete with its bytes', async () => {
        const controller = new AbortController();
        const urls = tiles(200, 0, 200, '?delay=5');
        const { result } = await download(planOf(urls), {
            signal: controller.signal,
            tuning: { ...quick, progressIntervalMs: 0 },
            onProgress: (p) => p.done >= 20 && controller.abort(),
        });
        const stored = (await Promise.all(urls.map((u) => store.getStoredTile(u)))).filter(Boolean);
        expect(stored.length).toBeGreaterThanOrEqual(20);
        expect(stored.length).toBeLessThan(200);
        expect(result).toMatchObject({
            complete: false,
            bytes: stored.reduce((sum, t) => sum + t!.data.byteLength, 0),
        });
        expect((await store.listOfflineAreas())[0]).toMatchObject({ complete: false, bytes: result.bytes });
    });

    it('an update links the stored tiles without fetching them and completes what failed before', async () => {
        const good = tiles(30);
        const [bad] = tiles(1, 3, 500);
        const plan = planOf([...good, bad]);
        const first = await download(plan);
        expect(first.result.complete).toBe(false);
        services.reset();
        const second = await download(plan);
        expect(services.requests.map((r) => r.url)).toEqual([bad.slice(services.origin.length)]);
        expect(second.result).toMatchObject({ complete: true, bytes: first.result.bytes + tileBytes(bad) });
    });

    it('links tiles another area already holds', async () => {
        const urls = tiles(3);
        await download(planOf(urls), { id: 'first' });
        services.reset();
        await download(planOf(urls), { id: 'second' });
        expect(services.requests).toEqual([]);
        expect((await store.getStoredTile(urls[0]))?.areas).toEqual(['first', 'second']);
    });
});

describe('Retry-After', () => {
    it.each([
        ['2', 2000],
        ['0', 0],
        [new Date(10_000 + 3000).toUTCString(), 3000],
        ['soon', undefined],
        [null, undefined],
    ])('%s → %s ms', (header, ms) => expect(retryAfterMs(header, 10_000)).toBe(ms));
});
