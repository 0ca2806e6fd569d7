import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { freshOfflineStore, startServices, type Services } from '../test/support';
import {
    fetchJSON,
    fetchResourceCacheFirst,
    NotAvailableError,
    fetchResourceNetworkFirst,
    fetchTileOfflineFirst,
    networkAddress,
} from './fetch';
import { getStoredResponse, putAreaTiles, putStoredResponse, RESPONSE_MAX_AGE_MS } from './store';

let services: Services;
const text = (data: ArrayBuffer | undefined) => (data ? new TextDecoder().decode(data) : undefined);

beforeAll(async () => {
    services = await startServices();
});
afterAll(() => services.close());
beforeEach(() => {
    freshOfflineStore();
    services.reset();
});
afterEach(() => vi.unstubAllGlobals());

const until = async (check: () => Promise<boolean>) => {
    for (let i = 0; i < 200 && !(await check()); i++) await new Promise((r) => setTimeout(r, 10));
};

describe('tiles, offline first', () => {
    it('answers a stored tile without asking the network', async () => {
        const url = services.origin + '/tiles/raster/3/1/1.png';
        await putAreaTiles([{ url, data: Uint8Array.from([7]).buffer, type: 'image/png' }], 'a');
        expect(new Uint8Array((await fetchTileOfflineFirst(url))!)).toEqual(Uint8Array.from([7]));
        expect(services.requests).toEqual([]);
    });

    it('fetches an unsaved tile without keeping it; nothing for a reply that is not OK', async () => {
        const url = services.origin + '/tiles/raster/3/1/1.png';
        expect((await fetchTileOfflineFirst(url))?.byteLength).toBeGreaterThan(0);
        services.fail('/tiles', '500');
        expect(await fetchTileOfflineFirst(url)).toBeUndefined();
        services.reset();
        expect(await fetchTileOfflineFirst(url)).toBeDefined();
        expect(services.requests).toHaveLength(1);
    });

    it('goes to the network when the store never answers', async () => {
        freshOfflineStore();
        vi.stubGlobal('indexedDB', { open: () => ({}) });
        const url = services.origin + '/tiles/raster/3/1/1.png';
        expect((await fetchTileOfflineFirst(url))?.byteLength).toBeGreaterThan(0);
        expect((await fetchResourceCacheFirst(services.origin + '/styles/raster.json'))?.type).toBe('application/json');
    });

    it('passes a network failure on to the caller', async () => {
        services.fail('/tiles', 'drop');
        await expect(fetchTileOfflineFirst(services.origin + '/tiles/raster/3/1/1.png')).rejects.toThrow();
    });
});

describe('style-level resources', () => {
    it('keeps a style fetched once and shows it while the service is down', async () => {
        const url = services.origin + '/styles/raster.json';
        const first = await fetchResourceCacheFirst(url);
        expect(first?.type).toBe('application/json');
        await until(async () => (await getStoredResponse(url)) !== undefined);
        services.fail('/styles', 'drop');
        expect(text((await fetchResourceCacheFirst(url))?.data)).toBe(text(first?.data));
    });

    it('returns a stale copy at once and refreshes it in the background when online', async () => {
        const url = services.origin + '/styles/raster.json';
        const eightDaysAgo = Date.now() - RESPONSE_MAX_AGE_MS - 24 * 3600 * 1000;
        await putStoredResponse(url, new TextEncoder().encode('{"old":true}').buffer, 'application/json', eightDaysAgo);
        expect(text((await fetchResourceCacheFirst(url))?.data)).toBe('{"old":true}');
        await until(async () => ((await getStoredResponse(url))?.time ?? 0) > eightDaysAgo);
        const refreshed = await getStoredResponse(url);
        expect(JSON.parse(text(refreshed!.data)!).version).toBe(8);
    });

    it('does not refresh a stale copy while offline', async () => {
        vi.stubGlobal('navigator', { onLine: false });
        const url = services.origin + '/styles/raster.json';
        await putStoredResponse(url, new TextEncoder().encode('{}').buffer, 'application/json', 0);
        expect(text((await fetchResourceCacheFirst(url))?.data)).toBe('{}');
        await new Promise((r) => setTimeout(r, 50));
        expect(services.requests).toEqual([]);
    });

    it.each([
        ['a 404 gives nothing without looking at stored tiles', '404', undefined],
        ['another failing status falls back to a stored tile', '500', 'tile'],
        ['a network failure falls back to a stored tile', 'drop', 'tile'],
    ] as const)('%s', async (_name, mode, expected) => {
        const url = services.origin + '/styles/raster.json';
        await putAreaTiles([{ url, data: new TextEncoder().encode('tile').buffer, type: 'text/plain' }], 'a');
        services.fail('/styles', mode);
        expect(text((await fetchResourceCacheFirst(url))?.data)).toBe(expected);
        expect(text((await fetchResourceNetworkFirst(url))?.data)).toBe(expected);
    });

    it('network first prefers a fresh reply over the stored one, and the stored one over nothing', async () => {
        const url = services.origin + '/styles/raster.json';
        await putStoredResponse(url, new TextEncoder().encode('{"stored":true}').buffer, 'application/json');
        expect(JSON.parse(text((await fetchResourceNetworkFirst(url))?.data)!).version).toBe(8);
        await putStoredResponse(url, new TextEncoder().encode('{"stored":true}').buffer, 'application/json');
        services.fail('/styles', '500');
        expect(text((await fetchResourceNetworkFirst(url))?.data)).toBe('{"stored":true}');
    });

    it('an aborted fetch fails with the abort error instead of looking further', async () => {
        services.fail('/styles', 'slow');
        const controller = new AbortController();
        const pending = fetchResourceCacheFirst(services.origin + '/styles/raster.json', controller.signal);
        setTimeout(() => controller.abort(), 20);
        await expect(pending).rejects.toThrow(/abort/i);
    });
});

describe('fetchJSON', () => {
    it('parses a style document; fresh asks the network first', async () => {
        const url = services.origin + '/styles/vector.json';
        expect((await fetchJSON<{ version: number }>(url)).version).toBe(8);
        await putStoredResponse(url, new TextEncoder().encode('{"version":7}').buffer, 'application/json');
        expect((await fetchJSON<{ version: number }>(url)).version).toBe(7);
        expect((await fetchJSON<{ version: number }>(url, { fresh: true })).version).toBe(8);
    });

    it('fails with "Not available: " and the address when the service answers 404 and nothing is stored', async () => {
        const url = services.origin + '/styles/missing.json';
        await expect(fetchJSON(url)).rejects.toThrow('Not available: ' + url);
    });

    it.each([
        ['a 404', '404', true],
        ['a server error', '500', false],
        ['a dropped connection', 'drop', false],
    ] as const)('tells %s apart: notFound %s', async (_case, mode, notFound) => {
        const url = services.origin + '/styles/vector.json';
        services.fail('/styles', mode);
        for (const fresh of [true, false]) {
            const error = await fetchJSON(url, { fresh }).catch((e: unknown) => e);
            expect(error).toBeInstanceOf(NotAvailableError);
            expect(error).toMatchObject({ url, notFound, message: 'Not available: ' + url });
        }
    });
});

describe('where the map asks', () => {
    it.each([
        [
            'a catalogue server, straight',
            'https://b.tile.openstreetmap.org/3/4/2.png',
            true,
            'https://b.tile.openstreetmap.org/3/4/2.png',
        ],
        [
            'a server only a custom layer names, through the host',
            'http://localhost:8080/tiles/3/4/2.png?key=a&b',
            true,
            '/_relay/00ff?http%3A%2F%2Flocalhost%3A8080%2Ftiles%2F3%2F4%2F2.png%3Fkey%3Da%26b',
        ],
        [
            'a server a catalogue style document points at, through the host',
            'https://fonts.example/Noto/0-255.pbf',
            true,
            '/_relay/00ff?https%3A%2F%2Ffonts.example%2FNoto%2F0-255.pbf',
        ],
        [
            'any server outside the host, straight',
            'http://localhost:8080/3/4/2.png',
            false,
            'http://localhost:8080/3/4/2.png',
        ],
        ["the program's own files, as they are", '/offline-regions.json', true, '/offline-regions.json'],
    ])('%s', (_, address, inDesktopWindow, asked) => {
        if (inDesktopWindow) vi.stubGlobal('window', { __TRAMVALE__: { relay: '/_relay/00ff' } });
        expect(networkAddress(address)).toBe(asked);
    });
});
