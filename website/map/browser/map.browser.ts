import { decode, encode } from 'fast-png';
import type { Page } from 'playwright-core';
import { beforeEach, describe, expect, it } from 'vitest';
import { bandAt, tileLat, tileLon } from '../../../tests/services/generators/terrain.js';
import { slopeClassOf } from '../terrain/terrarium';
import { useBed } from '../../tests/browser/bed';
import { idle, shots, startTestBed } from './browser';

const bed = useBed(startTestBed);

beforeEach(() => bed.services.reset());

const layerIds = (page: Page) =>
    page.evaluate(() => window.mapTest.maplibre!.getStyle().layers.map((l: { id: string }) => l.id) as string[]);
const setSetting = (page: Page, name: string, value: unknown) =>
    page.evaluate(
        ([n, v]) =>
            (window.mapTest.appSettings as unknown as Record<string, { set(value: unknown): void }>)[n as string].set(
                v,
            ),
        [name, value] as const,
    );
const until = (page: Page, check: string) => page.waitForFunction(check, undefined, { timeout: 20_000 });

describe('the map', () => {
    it('draws the basemap under the ten anchor layers in their order, with its controls', async () => {
        const page = await bed.open();
        const ids = await layerIds(page);
        expect(ids.slice(0, 1)).toEqual(['background']);
        expect(ids.slice(-10)).toEqual([
            'overlays-end',
            'mapillary-end',
            'tracks-end',
            'direction-markers-end',
            'distance-markers-end',
            'start-end-markers-end',
            'interactions-end',
            'overpass-end',
            'waypoints-end',
            'routing-controls-end',
        ]);
        const controls = await page.evaluate(() =>
            [
                '.maplibregl-ctrl-zoom-in',
                '.maplibregl-ctrl-geocoder',
                '.maplibregl-ctrl-geolocate',
                '.maplibregl-ctrl-scale',
            ].map((selector) => document.querySelector(selector) !== null),
        );
        expect(controls).toEqual([true, true, true, true]);
        expect(await page.evaluate(() => window._map === window.mapTest.maplibre)).toBe(true);
        expect(bed.services.requests.some((r) => r.url === '/styles/vector.json')).toBe(true);
        await idle(page);
        expect(bed.services.requests.some((r) => r.url.startsWith('/tiles/vector/'))).toBe(true);
        await page.screenshot({ path: shots + 'vector-basemap.png' });
        await page.context().close();
    });

    it('of two quick basemap choices shows the second', async () => {
        const page = await bed.open();
        bed.services.fail('/styles/raster.json', 'slow', 1);
        await setSetting(page, 'currentBasemap', 'raster');
        await setSetting(page, 'currentBasemap', 'rasterB');
        await until(page, "(window).mapTest.maplibre.getLayer('fixture-raster-b') !== undefined");
        await page.waitForTimeout(2000);
        const ids = await layerIds(page);
        expect(ids).toContain('fixture-raster-b');
        expect(ids).not.toContain('fixture-raster');
        expect(ids.slice(-10)[0]).toBe('overlays-end');
        await page.context().close();
    });

    it('keeps an overlay off that was switched off while its style was loading', async () => {
        const page = await bed.open({ basemap: 'raster' });
        bed.services.fail('/styles/overlay.json', 'slow', 1);
        await setSetting(page, 'currentOverlays', { overlays: { stripes: true } });
        await page.waitForTimeout(200);
        await setSetting(page, 'currentOverlays', { overlays: { stripes: false } });
        await page.waitForTimeout(2500);
        expect(await layerIds(page)).not.toContain('fixture-overlay');
        await setSetting(page, 'currentOverlays', { overlays: { stripes: true } });
        await until(page, "(window).mapTest.maplibre.getLayer('fixture-overlay') !== undefined");
        const ids = await layerIds(page);
        expect(ids.indexOf('fixture-overlay')).toBe(ids.indexOf('overlays-end') - 1);
        await page.context().close();
    });

    it('shows 3-D terrain while tilted', async () => {
        // A small window: a tilted view reaches the horizon, and every terrain tile is generated on demand.
        const page = await bed.open({ basemap: 'raster', width: 640 });
        await page.evaluate(() => window.mapTest.maplibre!.jumpTo({ center: [0.6, 42.5], zoom: 12 }));
        await page.evaluate(() => window.mapTest.map.toggle3D());
        await until(page, '(window).mapTest.maplibre.getPitch() === 70 && !(window).mapTest.maplibre.isMoving()');
        expect(await page.evaluate(() => window.mapTest.maplibre!.getTerrain())).toEqual({
            source: 'mapterhorn',
            exaggeration: 1,
        });
        await idle(page);
        expect(bed.services.requests.some((r) => /^\/terrain\/\d+\/\d+\/\d+\.webp$/.test(r.url))).toBe(true);
        await page.screenshot({ path: shots + 'terrain-3d.png' });
        await page.evaluate(() => window.mapTest.map.toggle3D());
        await until(page, '(window).mapTest.maplibre.getPitch() === 0 && !(window).mapTest.maplibre.isMoving()');
        expect(await page.evaluate(() => window.mapTest.maplibre!.getTerrain())).toBeNull();
        await page.context().close();
    });

    it('draws slope tiles in the colours of the slope classes, off the main thread', async () => {
        const page = await bed.open({ basemap: 'raster' });
        const workerScripts: string[] = [];
        page.on('request', (r) => r.url().includes('slope.worker') && workerScripts.push(r.url()));
        const [z, x, y] = [12, 2054, 1512];
        const png = await page.evaluate(
            async ([z, x, y]) => {
                const bytes: ArrayBuffer = await window.mapTest.drawSlopeTile(z, x, y, new AbortController().signal);
                return Array.from(new Uint8Array(bytes));
            },
            [z, x, y],
        );
        expect(workerScripts.length).toBeGreaterThan(0);
        const image = decode(Uint8Array.from(png));
        expect([image.width, image.height]).toEqual([512, 512]);
        const colour = (hex: string) => [1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16));
        let checked = 0;
        const row = 256;
        for (let px = 2; px < 510; px += 3) {
            const { slope, offset } = bandAt(tileLon(x + (px + 0.5) / 512, z), tileLat(y + (row + 0.5) / 512, z));
            // Middles of the flanks only: ridges and valleys mix two slopes.
            if (Math.abs(offset - 300) > 150 && Math.abs(offset - 900) > 150) continue;
            const o = (row * 512 + px) * 4;
            const rgba = Array.from(image.data.slice(o, o + 4));
            const expected = slopeClassOf(slope);
            if (!expected) expect(rgba[3]).toBe(0);
            else {
                // The canvas keeps premultiplied colours: channels of translucent pixels may be off by one.
                const want = [...colour(expected.color), expected.min === 25 ? 150 : 210];
                expect(rgba.map((v, i) => Math.abs(v - want[i]) <= 1)).toEqual([true, true, true, true]);
            }
            checked++;
        }
        expect(checked).toBeGreaterThan(60);

        await setSetting(page, 'currentOverlays', { overlays: { slopeAngle: true } });
        await page.evaluate(() => window.mapTest.maplibre!.jumpTo({ center: [0.52, 42.5], zoom: 12.5 }));
        await until(page, "(window).mapTest.maplibre.getLayer('slopeAngle') !== undefined");
        await idle(page);
        await page.screenshot({ path: shots + 'slope-overlay.png' });
        await page.context().close();
    });

    it('finds places through the place-search service', async () => {
        const page = await bed.open({ basemap: 'raster', query: '&language=pt-BR' });
        await page.click('.maplibregl-ctrl-geocoder');
        await page.locator('.maplibregl-ctrl-geocoder--input').pressSequentially('zermatt', { delay: 20 });
        await page.keyboard.press('Enter');
        await page.waitForSelector('.maplibregl-ctrl-geocoder .suggestions li', { timeout: 10_000 });
        expect(await page.textContent('.maplibregl-ctrl-geocoder .suggestions')).toContain('Valais, Schweiz');
        expect(
            bed.services.requests.some(
                (r) => r.url === '/nominatim/search?format=json&q=zermatt&limit=5&accept-language=pt',
            ),
        ).toBe(true);
        await page.click('.maplibregl-ctrl-geocoder .suggestions li a');
        await until(page, 'Math.abs((window).mapTest.maplibre.getCenter().lng - 7.7491) < 0.001');
        await page.context().close();
    });

    it('writes text on a raster basemap whose style has no glyphs', async () => {
        const page = await bed.open({ basemap: 'raster' });
        await page.evaluate(() => {
            const map = window.mapTest.maplibre!;
            map.jumpTo({ center: [2, 42], zoom: 8 });
            map.addSource('label', {
                type: 'geojson',
                data: { type: 'Feature', properties: {}, geometry: { type: 'Point', coordinates: [2, 42] } },
            });
            map.addLayer(
                {
                    id: 'distance-label',
                    type: 'symbol',
                    source: 'label',
                    layout: { 'text-field': '12 km', 'text-size': 28, 'text-font': ['Manrope Variable'] },
                },
                'distance-markers-end',
            );
        });
        await idle(page);
        const rendered = await page.evaluate(() => {
            const map = window.mapTest.maplibre!;
            const p = map.project([2, 42]);
            return map.queryRenderedFeatures([p.x, p.y], { layers: ['distance-label'] }).length;
        });
        expect(rendered).toBe(1);
        await page.screenshot({ path: shots + 'text-on-raster.png' });
        await page.context().close();
    });

    it('turns pointer events into per-layer events with the features under the pointer', async () => {
        const page = await bed.open({ basemap: 'raster' });
        const line = await page.evaluate(async () => {
            const { map, maplibre } = window.mapTest;
            const m = maplibre!;
            m.jumpTo({ center: [2, 42], zoom: 10 });
            m.addSource('line', {
                type: 'geojson',
                data: {
                    type: 'Feature',
                    properties: {},
                    geometry: {
                        type: 'LineString',
                        coordinates: [
                            [1.8, 42],
                            [2.2, 42],
                        ],
                    },
                },
            });
            m.addLayer({ id: 'test-line', type: 'line', source: 'line', paint: { 'line-width': 10 } }, 'tracks-end');
            await new Promise((r) => m.once('idle', r));
            const seen: string[] = (window.testScratch = { seen: [] }).seen;
            for (const name of ['mouseenter', 'mouseleave', 'mousemove', 'click']) {
                map.layerEventManager!.on(name, 'test-line', (e: any) =>
                    seen.push(`${e.type}:${e.features ? e.features.length : '-'}`),
                );
            }
            return m.project([2, 42]);
        });
        const box = (await page.locator('#map canvas').boundingBox())!;
        const at = (dx: number, dy: number) => page.mouse.move(box.x + line.x + dx, box.y + line.y + dy);
        const seen = () => page.evaluate(() => window.testScratch.seen.splice(0) as string[]);
        await at(0, 200);
        expect(await seen()).toEqual([]);
        await at(0, 0);
        expect(await seen()).toEqual(['mouseenter:1', 'mousemove:1']);
        await at(30, 2);
        expect(await seen()).toEqual(['mousemove:1']);
        await at(30, 200);
        expect(await seen()).toEqual(['mouseleave:-']);
        await page.mouse.click(box.x + line.x, box.y + line.y + 200);
        expect(await seen()).toEqual([]);
        await page.mouse.click(box.x + line.x, box.y + line.y);
        expect((await seen()).filter((e) => e.startsWith('click'))).toEqual(['click:1']);
        await page.context().close();
    });

    it.each([
        [639, false],
        [640, true],
    ])('a map %i px wide starts with the attribution unfolded: %s', async (width, unfolded) => {
        const page = await bed.open({ basemap: 'raster', width });
        const classes = await page.getAttribute('.maplibregl-ctrl-attrib', 'class');
        expect(classes?.includes('maplibregl-compact-show')).toBe(unfolded);
        await page.context().close();
    });

    /** A browser context whose canvases give no WebGL 2 context. */
    async function withoutWebGL2() {
        const context = await bed.browser.newContext();
        await context.addInitScript(() => {
            const original = HTMLCanvasElement.prototype.getContext;
            HTMLCanvasElement.prototype.getContext = function (
                this: HTMLCanvasElement,
                type: string,
                ...rest: unknown[]
            ) {
                return type === 'webgl2' ? null : (original as any).call(this, type, ...rest);
            } as typeof original;
        });
        return context;
    }

    it('tells how to enable WebGL 2 where the browser has none, and makes no map', async () => {
        const context = await withoutWebGL2();
        const page = await context.newPage();
        await page.goto(`${bed.pageOrigin}/?basemap=raster`);
        await page.waitForSelector('[data-map-problem="webgl2"]');
        expect(await page.textContent('[data-map-problem]')).toContain('WebGL 2 is required to display the map.');
        expect(await page.textContent('[data-map-problem] a')).toBe('Learn how to enable WebGL 2 in your browser');
        expect(await page.isHidden('#map')).toBe(true);
        expect(await page.evaluate(() => window.mapTest.maplibre!)).toBeUndefined();
        await context.close();
    });

    it.each([
        ['/[[language]]/app', 'frame'],
        ['/[[language]]/embed', undefined],
    ])("inside another page's frame, route %s shows the problem %s", async (route, problem) => {
        const context = await bed.browser.newContext();
        const page = await context.newPage();
        await page.setContent(
            `<iframe style="width:800px;height:600px" src="${bed.pageOrigin}/?basemap=raster&route=${encodeURIComponent(route)}"></iframe>`,
        );
        const frame = await (await page.waitForSelector('iframe')).contentFrame();
        if (problem) {
            await frame!.waitForSelector(`[data-map-problem="${problem}"]`);
            expect(await frame!.textContent('[data-map-problem]')).toContain(
                'The app cannot be embedded in an iframe.',
            );
            expect(await frame!.getAttribute('[data-map-problem] a', 'href')).toBe('http://site.test/help/integration');
        } else {
            await frame!.waitForFunction(() => window.mapTest?.loaded.includes('onLoad'));
        }
        await context.close();
    });

    it("inside another page's frame without WebGL 2, tells of WebGL 2 first", async () => {
        const context = await withoutWebGL2();
        const page = await context.newPage();
        await page.setContent(
            `<iframe style="width:800px;height:600px" src="${bed.pageOrigin}/?basemap=raster&route=${encodeURIComponent('/[[language]]/app')}"></iframe>`,
        );
        const frame = await (await page.waitForSelector('iframe')).contentFrame();
        await frame!.waitForSelector('[data-map-problem="webgl2"]');
        expect(await frame!.textContent('[data-map-problem]')).toContain('WebGL 2 is required to display the map.');
        await context.close();
    });
});

describe('without a connection', () => {
    const offline = useBed(startTestBed);

    it('shows a tile kept in the offline store, with the style kept from before, after the services have stopped', async () => {
        const page = await offline.open({ basemap: 'raster' });
        await idle(page);
        // The middle of tile 10/517/382; the globe asks for tiles a zoom level or so above the map's zoom.
        const centre: [number, number] = [(517.5 / 1024) * 360 - 180, tileLat(382.5, 10)];
        const tiles = [
            [9, 258, 191],
            [10, 517, 382],
            [11, 1035, 765],
        ];
        const magenta = new Uint8Array(256 * 256 * 4);
        for (let i = 0; i < magenta.length; i += 4) magenta.set([255, 0, 255, 255], i);
        const png = Array.from(encode({ width: 256, height: 256, data: magenta, channels: 4, depth: 8 }));
        await page.evaluate(
            async ({ urls, png }) => {
                const data = Uint8Array.from(png).buffer;
                await window.mapTest.putAreaTiles(
                    urls.map((url) => ({ url, data, type: 'image/png' })),
                    'area-1',
                );
            },
            { urls: tiles.map(([z, x, y]) => `http://services.test/tiles/raster/${z}/${x}/${y}.png`), png },
        );
        await offline.services.close();
        await page.reload();
        await page.waitForFunction(() => window.mapTest?.loaded.includes('onLoad'), undefined, {
            timeout: 30_000,
        });
        await page.evaluate((c) => window.mapTest.maplibre!.jumpTo({ center: c, zoom: 9.5 }), centre);
        await idle(page);
        const shot = await page.screenshot({ path: shots + 'offline-tile.png' });
        const image = decode(shot);
        const o = ((image.height / 2) * image.width + image.width / 2) * image.channels;
        expect(Array.from(image.data.slice(o, o + 3))).toEqual([255, 0, 255]);
        await page.context().close();
    });
});
