// The fixture server's own behaviour: routing to handlers and failures on demand.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { startServices } from './server.js';

/** @typedef {import('./index.js').Services} Services */
/** @type {Services} */
let services;
before(async () => {
    services = await startServices({ slowMs: 200 });
});
after(() => services.close());

test('routes to the handler of the longest matching prefix and answers 404 elsewhere', async () => {
    assert.equal((await fetch(services.origin + '/tiles/raster.json')).status, 200);
    assert.equal((await fetch(services.origin + '/nowhere')).status, 404);
    assert.equal((await fetch(services.origin + '/tilesx/raster.json')).status, 404);
});

test('fails on demand: status, slow, dropped, a limited number of times, and by query parameter', async () => {
    const url = services.origin + '/styles/raster.json';
    services.fail('/styles', '500', 1);
    assert.equal((await fetch(url)).status, 500);
    assert.equal((await fetch(url)).status, 200);
    services.fail('/styles', '404');
    assert.equal((await fetch(url)).status, 404);
    assert.equal((await fetch(url)).status, 404);
    services.reset();
    services.fail('/styles', 'drop', 1);
    await assert.rejects(fetch(url));
    services.fail('/styles', 'slow', 1);
    const start = Date.now();
    assert.equal((await fetch(url)).status, 200);
    assert.ok(Date.now() - start >= 150);
    assert.equal((await fetch(url + '?__fail=500')).status, 500);
});

test('is steered over HTTP by another process', async () => {
    await fetch(services.origin + '/__control/fail?path=/terrain&mode=404&times=1');
    assert.equal((await fetch(services.origin + '/terrain/tilejson.json')).status, 404);
    assert.equal((await fetch(services.origin + '/terrain/tilejson.json')).status, 200);
    /** @type {Services['requests']} */
    const log = await (await fetch(services.origin + '/__control/requests')).json();
    assert.ok(log.some((r) => r.url === '/terrain/tilejson.json'));
});

test('answers cross-origin pages', async () => {
    const reply = await fetch(services.origin + '/nominatim/search?q=zermatt&format=json&limit=5');
    assert.equal(reply.headers.get('access-control-allow-origin'), '*');
    const [place] = await reply.json();
    assert.equal(place.display_name, 'Zermatt, Valais, Schweiz');
});

test('terrain tiles carry the generated heights exactly, in WebP as in PNG', async () => {
    const { readFile } = await import('node:fs/promises');
    const { createRequire } = await import('node:module');
    const { decode: decodePng } = await import('fast-png');
    const { init, default: decodeWebp } = await import('@jsquash/webp/decode.js');
    const { terrariumPixels } = await import('./generators/terrain.js');
    const require = createRequire(import.meta.url);
    await init(await WebAssembly.compile(await readFile(require.resolve('@jsquash/webp/codec/dec/webp_dec.wasm'))));
    const expected = terrariumPixels(12, 2065, 1512);
    const webp = await (await fetch(services.origin + '/terrain/12/2065/1512.webp')).arrayBuffer();
    const png = await (await fetch(services.origin + '/terrain/12/2065/1512.png')).arrayBuffer();
    assert.deepEqual(new Uint8Array((await decodeWebp(webp)).data.buffer), expected);
    assert.deepEqual(decodePng(new Uint8Array(png)).data, expected);
});

test('keeps the rows inserted into the backend table and refuses unknown columns and tables', async () => {
    const table = services.origin + '/rest/v1/analytics_events';
    /** @param {unknown} body @param {Record<string, string>} headers */
    const post = (body, headers = { apikey: 'publishable' }) =>
        fetch(table, {
            method: 'POST',
            headers: { 'content-type': 'application/json', ...headers },
            body: JSON.stringify(body),
        });
    assert.equal((await post([{ name: 'page_view', props: {} }])).status, 201);
    assert.equal(
        (
            await post(
                { name: 'file.load', props: { count: 2 } },
                { apikey: 'publishable', prefer: 'return=representation' },
            )
        ).status,
        201,
    );
    assert.equal((await post([{ name: 'x', secret: 1 }])).status, 400);
    assert.equal((await post([{ name: 'x' }], {})).status, 401);
    assert.equal((await fetch(services.origin + '/rest/v1/other', { headers: { apikey: 'k' } })).status, 404);
    /** @type {{ name: string }[]} */
    const rows = await (await fetch(table, { headers: { apikey: 'publishable' } })).json();
    assert.deepEqual(
        rows.map((r) => r.name),
        ['page_view', 'file.load'],
    );
    await fetch(table, { method: 'DELETE', headers: { apikey: 'publishable' } });
    assert.deepEqual(await (await fetch(table, { headers: { apikey: 'publishable' } })).json(), []);
});

test('answers Overpass queries in its JSON format: elements of the filters in the box, ways at their centre', async () => {
    /** @typedef {{ type: string, id: number, center?: { lat: number, lon: number } }} Element */
    /** @param {string} path @param {string} ql */
    const ask = (path, ql) => fetch(`${services.origin}/overpass${path}?data=${encodeURIComponent(ql)}`);
    const water =
        '[bbox:41.37,2.10,41.44,2.20][out:json];(nwr["amenity"="water_point"];nwr[natural=spring][drinking_water=yes];);out center;';
    /** @type {{ version: number, osm3s: { copyright: string }, elements: Element[] }} */
    const reply = await (await ask('/api/interpreter', water)).json();
    assert.equal(reply.version, 0.6);
    assert.match(reply.osm3s.copyright, /openstreetmap\.org/);
    assert.deepEqual(
        reply.elements.map((e) => [e.type, e.id]),
        [
            ['node', 2400003],
            ['way', 2400005],
        ],
    );
    assert.deepEqual(reply.elements[1].center, { lat: 41.401, lon: 2.172 });
    const fountains = '[bbox:41.37,2.10,41.44,2.20][out:json];(nwr["amenity"="drinking_water"];);out center;';
    /** @param {string} path @returns {Promise<number[]>} */
    const ids = async (path) =>
        /** @type {{ elements: Element[] }} */ (await (await ask(path, fountains)).json()).elements.map((e) => e.id);
    assert.deepEqual(await ids('/api/interpreter'), [2400002]);
    assert.deepEqual(await ids('/updated/api/interpreter'), [2400009]);
    const bad = await ask('/api/interpreter', '[out:json];node(1);out;');
    assert.equal(bad.status, 400);
    assert.match(await bad.text(), /parse error/);
});

test('serves the real GPX fixtures by file name, and nothing beside them', async () => {
    const reply = await fetch(services.origin + '/gpx-files/Mojstrovka.gpx');
    assert.equal(reply.status, 200);
    assert.equal(reply.headers.get('content-type'), 'application/gpx+xml');
    assert.match(await reply.text(), /<gpx/);
    for (const path of ['/gpx-files/missing.gpx', '/gpx-files/..%2Fschema%2Fgpx.xsd', '/gpx-files/../README.md']) {
        assert.equal((await fetch(services.origin + path)).status, 404, path);
    }
});
