import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { freshOfflineStore, startServices, type Services } from '../test/support';
import { offlineProtocolHandler, offlineTransformRequest } from './protocol';
import { putAreaTiles } from './store';

let services: Services;
beforeAll(async () => {
    services = await startServices();
});
afterAll(() => services.close());
beforeEach(() => {
    freshOfflineStore();
    services.reset();
});

const request = (url: string, type?: 'json' | 'string' | 'arrayBuffer') =>
    offlineProtocolHandler(
        { url: offlineTransformRequest(url, url.includes('/tiles/') ? 'Tile' : 'Style')!.url, type },
        new AbortController(),
    );

describe('request rewriting', () => {
    it.each([
        ['https://a.example/tiles/1/2/3.png', 'Tile', 'gpxoff://Tile/https://a.example/tiles/1/2/3.png'],
        ['http://a.example/style.json', 'Style', 'gpxoff://Style/http://a.example/style.json'],
        ['HTTPS://a.example/x', undefined, 'gpxoff://Unknown/HTTPS://a.example/x'],
        ['gpxslope://12/1/2', 'Tile', undefined],
        ['data:image/png;base64,AAAA', 'Image', undefined],
    ] as const)('%s (%s)', (url, type, expected) => {
        expect(offlineTransformRequest(url, type)?.url).toBe(expected);
    });
});

describe('the offline protocol', () => {
    it('serves a saved tile while the service is down', async () => {
        const url = services.origin + '/tiles/raster/12/2065/1514.png';
        await putAreaTiles([{ url, data: Uint8Array.from([1, 2, 3]).buffer, type: 'image/png' }], 'a');
        services.fail('/', 'drop');
        const { data } = await request(url);
        expect(new Uint8Array(data as ArrayBuffer)).toEqual(Uint8Array.from([1, 2, 3]));
    });

    it('fails a tile of an unsaved place with the network error when the service is unreachable', async () => {
        services.fail('/', 'drop');
        await expect(request(services.origin + '/tiles/raster/12/1/1.png')).rejects.toThrow(/fetch failed/);
    });

    it('fails a tile the service answers with 404 with "Not available offline: " and the address', async () => {
        const url = services.origin + '/tiles/raster/12/1/1.png';
        services.fail('/tiles', '404');
        await expect(request(url)).rejects.toThrow('Not available offline: ' + url);
    });

    it('strips markup other than links from the credit line of a source document', async () => {
        const url = services.origin + '/tiles/credits.json';
        const { data } = await offlineProtocolHandler(
            { url: offlineTransformRequest(url, 'Source')!.url, type: 'json' },
            new AbortController(),
        );
        expect((data as { attribution: string }).attribution).toBe(
            '<a href="https://credits.example/" target="_blank" rel="noopener noreferrer">© credits</a>',
        );
    });

    it('answers in the expected form: parsed JSON, text or bytes', async () => {
        const url = services.origin + '/styles/vector.json';
        expect(((await request(url, 'json')).data as { version: number }).version).toBe(8);
        expect(typeof (await request(url, 'string')).data).toBe('string');
        expect((await request(url, 'arrayBuffer')).data).toBeInstanceOf(ArrayBuffer);
    });
});
