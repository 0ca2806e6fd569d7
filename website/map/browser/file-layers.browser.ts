import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { resolve } from 'node:path';
import type { GeoJSONSource } from 'maplibre-gl';
import type { Page } from 'playwright-core';
import { beforeEach, describe, expect, it } from 'vitest';
import { realGPXDir } from '../../../gpx/test/fixtures';
import { useBed } from '../../tests/browser/bed';
import { idle, shots, startTestBed } from './browser';

const bed = useBed(startTestBed);
const fixture = (name: string) => readFileSync(resolve(realGPXDir, name), 'utf8');

beforeEach(() => bed.services.reset());

// Two tracks of two segments near Ljubljana, and three waypoints; the second waypoint has a hostile description.
const sample = `<?xml version="1.0"?>
<gpx version="1.1" creator="test" xmlns="http://www.topografix.com/GPX/1/1">
  <wpt lat="46.05" lon="14.50"><name>Hut</name><sym>Summit</sym><desc>Fine &lt;a href="javascript:window.pwned=1"&gt;x&lt;/a&gt;&lt;img src="//evil.example/t.gif" onerror="window.pwned=2"&gt;&lt;img src="x" onerror="window.pwned=3"&gt;&lt;script&gt;window.pwned=4&lt;/script&gt;&lt;a href="https://ok.example/"&gt;ok&lt;/a&gt;</desc><link href="javascript:window.pwned=5"><text>bad</text></link></wpt>
  <wpt lat="46.02" lon="14.56"><name>Spring</name></wpt>
  <wpt lat="46.08" lon="14.42"><name>Bench</name></wpt>
  <trk><name>A</name>
    <trkseg>${Array.from({ length: 30 }, (_, i) => `<trkpt lat="${46 + i * 0.002}" lon="${14.45 + i * 0.001}"/>`).join('')}</trkseg>
    <trkseg>${Array.from({ length: 30 }, (_, i) => `<trkpt lat="${46.06 + i * 0.0005}" lon="${14.48 + i * 0.002}"/>`).join('')}</trkseg>
  </trk>
</gpx>`;

async function openWithFiles(basemap = 'vector'): Promise<Page> {
    const page = await bed.open({ basemap, query: '&files=1' });
    await page.waitForFunction(() => window.mapTest.fileActions !== undefined);
    return page;
}

/** Opens GPX texts as the user would and waits until every one of them is drawn. */
async function load(page: Page, files: [string, string][]): Promise<string[]> {
    const ids: string[] = await page.evaluate(async (list) => {
        const { loadFiles } = window.mapTest;
        return loadFiles(
            list.map(([name, text]) => ({
                name,
                size: text.length,
                arrayBuffer: async () => new TextEncoder().encode(text).buffer,
            })),
        );
    }, files);
    await page.waitForFunction(
        (wanted) => wanted.every((id: string) => window.mapTest.maplibre!.getLayer(`${id}-waypoints`)),
        ids,
    );
    await page.evaluate(() => window.mapTest.maplibre!.jumpTo({ center: [14.5, 46.05], zoom: 11 }));
    await idle(page);
    return ids;
}

const rendered = (page: Page, layer: string) =>
    page.evaluate(
        (l) => window.mapTest.maplibre!.queryRenderedFeatures({ layers: [l] }).map((f: any) => f.properties),
        layer,
    );
const sourceData = (page: Page, source: string) =>
    page.evaluate((s) => window.mapTest.maplibre!.getSource<GeoJSONSource>(s)?.getData(), source);
/** The number of points the map was given for a file's lines. */
const sentPoints = async (page: Page, id: string): Promise<number> =>
    ((await sourceData(page, id)) as any).features.reduce(
        (sum: number, f: any) => sum + f.geometry.coordinates.length,
        0,
    );
const pixelOf = (page: Page, lon: number, lat: number) =>
    page.evaluate(
        ([x, y]) => {
            const p = window.mapTest.maplibre!.project([x, y]);
            const box = window.mapTest.maplibre!.getCanvas().getBoundingClientRect();
            return { x: box.left + p.x, y: box.top + p.y };
        },
        [lon, lat],
    );
const settled = (page: Page) => page.evaluate(() => window.mapTest.fileActionManager.whenIdle());

/** A deterministic walk of `count` points near Ljubljana with the wobble of a GPS recording, a point every few metres. */
function walk(count: number): string {
    let seed = 7;
    const random = () => ((seed = (seed * 16807) % 2147483647) - 1) / 2147483646;
    let [lat, lon, heading] = [46.02, 14.45, 0];
    const points: string[] = [];
    for (let k = 0; k < count; k++) {
        heading += (random() - 0.5) * 0.6;
        lat += Math.cos(heading) * 3e-5 + (random() - 0.5) * 2e-5;
        lon += Math.sin(heading) * 4e-5 + (random() - 0.5) * 3e-5;
        points.push(`<trkpt lat="${lat.toFixed(7)}" lon="${lon.toFixed(7)}"/>`);
    }
    return `<?xml version="1.0"?><gpx version="1.1" creator="test" xmlns="http://www.topografix.com/GPX/1/1"><trk><trkseg>${points.join('')}</trkseg></trk></gpx>`;
}

/** The map's own picture (no page element over it), as a PNG data address, taken in the frame it is drawn. */
const mapPicture = (page: Page) =>
    page.evaluate(
        () =>
            new Promise<string>((resolve) => {
                const m = window.mapTest.maplibre!;
                m.once('render', () => resolve(m.getCanvas().toDataURL('image/png')));
                m.triggerRepaint();
            }),
    );

/** The number of pixels that differ visibly (by more than a quarter of a colour channel) between two pictures. */
const differingPixels = (page: Page, a: string, b: string) =>
    page.evaluate(
        async ([first, second]) => {
            const pixels = async (address: string) => {
                const bitmap = await createImageBitmap(await (await fetch(address)).blob());
                const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
                const context = canvas.getContext('2d')!;
                context.drawImage(bitmap, 0, 0);
                return context.getImageData(0, 0, bitmap.width, bitmap.height).data;
            };
            const [x, y] = [await pixels(first), await pixels(second)];
            let differing = 0;
            for (let k = 0; k < x.length; k += 4) {
                const d = Math.max(Math.abs(x[k] - y[k]), Math.abs(x[k + 1] - y[k + 1]), Math.abs(x[k + 2] - y[k + 2]));
                if (d > 64) differing++;
            }
            return differing;
        },
        [a, b],
    );

/** Keeps a picture beside the other screenshots. */
function keep(picture: string, name: string): void {
    mkdirSync(shots, { recursive: true });
    writeFileSync(`${shots}${name}.png`, Buffer.from(picture.slice(picture.indexOf(',') + 1), 'base64'));
}

describe('open files on the map', () => {
    it('draws each file in its palette colour, its lines below the track anchor and its pins below the waypoint anchor', async () => {
        const page = await openWithFiles();
        const [a, b] = await load(page, [
            ['sample.gpx', sample],
            ['real.gpx', fixture('cerknicko-jezero.gpx')],
        ]);
        const palette = await page.evaluate(
            ([x, y]) => {
                let value: Map<string, string> = new Map();
                window.mapTest.gpxColors.subscribe((v: Map<string, string>) => (value = v))();
                return [value.get(x), value.get(y)];
            },
            [a, b],
        );
        expect(palette).toEqual(['#e8590c', '#0d9488']);
        const ids = await page.evaluate(() =>
            window.mapTest.maplibre!.getStyle().layers.map((l: { id: string }) => l.id),
        );
        // The tracks' slot holds the files' lines and nothing else (the line drawn at start to warm the
        // program is gone once the map has settled).
        expect(ids.slice(ids.indexOf('mapillary-end') + 1, ids.indexOf('tracks-end')).sort()).toEqual([a, b].sort());
        expect(ids.indexOf(`${a}-waypoints`)).toBeGreaterThan(ids.indexOf('overpass-end'));
        expect(ids.indexOf(`${a}-waypoints`)).toBeLessThan(ids.indexOf('waypoints-end'));
        const lines = await rendered(page, a);
        expect(new Set(lines.map((p: any) => p.trackSegmentId))).toEqual(new Set(['0-0', '0-1']));
        expect(lines[0].color).toBe('#e8590c');
        const pins = await rendered(page, `${a}-waypoints`);
        expect(pins.map((p: any) => p.icon).sort()).toEqual([
            'waypoint-default-#e8590c',
            'waypoint-default-#e8590c',
            'waypoint-summit-#e8590c',
        ]);
        await page.screenshot({ path: `${shots}file-layers.png` });
    });

    it('prepares the line and icon programs at the start, before any file is opened, and leaves nothing behind', async () => {
        const context = await bed.browser.newContext({ viewport: { width: 1000, height: 700 } });
        // Every shader program the map links that draws lines (only a line program has a gap width) or icons
        // (a symbol program whose fragment shader has no text gamma).
        await context.addInitScript(() => {
            const scratch = ((window as any).linkedPrograms = { lines: 0, icons: 0 });
            const prototype = WebGL2RenderingContext.prototype;
            const link = prototype.linkProgram;
            prototype.linkProgram = function (this: WebGL2RenderingContext, program: WebGLProgram) {
                const shaders = this.getAttachedShaders(program) ?? [];
                const source = (type: number) =>
                    this.getShaderSource(shaders.find((s) => this.getShaderParameter(s, this.SHADER_TYPE) === type)!);
                const [vertex, fragment] = [source(this.VERTEX_SHADER) ?? '', source(this.FRAGMENT_SHADER) ?? ''];
                if (vertex.includes('u_gapwidth')) scratch.lines++;
                if (vertex.includes('u_is_text') && !fragment.includes('u_gamma_scale')) scratch.icons++;
                return link.call(this, program);
            };
        });
        const page = await context.newPage();
        // The raster basemap has no lines or icons of its own: such a program can only be the warm-up's.
        await page.goto(`${bed.pageOrigin}/?basemap=raster&files=1`);
        await page.waitForFunction(() => window.mapTest?.loaded.includes('onLoad'), undefined, { timeout: 30_000 });
        await page.waitForFunction(
            () => {
                const { lines, icons } = (window as any).linkedPrograms;
                return lines > 0 && icons > 0;
            },
            undefined,
            { timeout: 30_000 },
        );
        await page.waitForFunction(() => {
            const m = window.mapTest.maplibre!;
            const ids = m.getStyle().layers.map((layer: { id: string }) => layer.id);
            const markers = ids.slice(ids.indexOf('distance-markers-end') + 1, ids.indexOf('start-end-markers-end'));
            return (
                m.getStyle().layers.every((layer: { type: string }) => layer.type !== 'line') &&
                markers.every((id: string) => id === 'start-end-markers') &&
                m.listImages().every((image: string) => image.endsWith('-marker'))
            );
        });
        await context.close();
    });

    // Twenty thousand points, pictures at three zooms: slower than the others.
    it('draws a long track with the detail its zoom can show, as it looks with every point, and every point zoomed in', async () => {
        const count = 20_000;
        const page = await openWithFiles();
        const track = walk(count);
        const [, lat, lon] = [...track.matchAll(/lat="([\d.]+)" lon="([\d.]+)"/g)][count / 2].map(Number);
        const [id] = await load(page, [['walk.gpx', track]]);
        const sent = () => sentPoints(page, id);
        const view = (zoom: number) =>
            page.evaluate(
                ([z, x, y]) => window.mapTest.maplibre!.jumpTo({ center: [x, y], zoom: z }),
                [zoom, lon, lat],
            );
        for (const zoom of [11, 13, 15]) {
            await view(zoom);
            await idle(page);
            const points = await sent();
            if (zoom < 15) expect(points).toBeLessThan(count / 2);
            const decimated = await mapPicture(page);
            keep(decimated, `long-track-z${zoom}`);
            // The same view from every point of the line.
            await page.evaluate((fileId) => {
                const { maplibre, gpxLayers } = window.mapTest;
                void maplibre!.getSource<GeoJSONSource>(fileId)!.setData(gpxLayers.getLayer(fileId)!.getGeoJSON());
            }, id);
            await idle(page);
            expect(await sent()).toBe(count);
            const full = await mapPicture(page);
            keep(full, `long-track-z${zoom}-every-point`);
            expect(await differingPixels(page, decimated, full)).toBe(0);
        }
        await view(18.5);
        await idle(page);
        expect(await sent()).toBe(count);
        await view(9);
        await idle(page);
        expect(await sent()).toBeLessThan(count / 2);
    }, 240_000);

    it('sends a ride of ordinary length once, with every point, whatever the zoom', async () => {
        const page = await openWithFiles();
        const ride = fixture('korita-zbevnica.gpx');
        const [id] = await load(page, [['korita-zbevnica.gpx', ride]]);
        const lastUpdate = () =>
            page.evaluate(() => performance.getEntriesByName('tramvale:file-layer-update').at(-1)?.startTime);
        const sent = () => sentPoints(page, id);
        const updated = await lastUpdate();
        expect(updated).toBeDefined();
        expect(await sent()).toBe(ride.match(/<trkpt /g)!.length);
        for (const zoom of [5, 9.5, 13, 17]) {
            await page.evaluate((z) => window.mapTest.maplibre!.jumpTo({ zoom: z }), zoom);
            await idle(page);
            expect(await lastUpdate()).toBe(updated);
        }
        expect(await sent()).toBe(ride.match(/<trkpt /g)!.length);
    });

    it('leaves the pins and the layer filters alone when an edit changes only the tracks', async () => {
        const page = await openWithFiles();
        const [id] = await load(page, [['sample.gpx', sample]]);
        await page.evaluate((fileId) => {
            const maplibre = window.mapTest.maplibre! as any;
            const source = maplibre.getSource(`${fileId}-waypoints`);
            const setData = source.setData;
            const setFilter = maplibre.setFilter;
            window.testScratch ??= {};
            window.testScratch.pinsSet = 0;
            window.testScratch.filtersSet = 0;
            source.setData = function (...args: unknown[]) {
                window.testScratch.pinsSet++;
                return setData.apply(this, args);
            };
            // Each filter set repaints the map, unchanged or not.
            maplibre.setFilter = function (...args: unknown[]) {
                window.testScratch.filtersSet++;
                return setFilter.apply(this, args);
            };
        }, id);
        const updated = () =>
            page.evaluate(() => performance.getEntriesByName('tramvale:file-layer-update').at(-1)?.startTime ?? -1);
        const before = await updated();
        await page.evaluate((fileId) => {
            const { fileActionManager } = window.mapTest;
            return fileActionManager.applyToFile(fileId, (file: any) => file.crop(0, 9, [0], [1]));
        }, id);
        await settled(page);
        await expect.poll(updated, { timeout: 10_000 }).toBeGreaterThan(before);
        await idle(page);
        expect(await page.evaluate(() => [window.testScratch.pinsSet, window.testScratch.filtersSet])).toEqual([0, 0]);
        expect((await sourceData(page, `${id}-waypoints`)) as any).toMatchObject({ type: 'FeatureCollection' });
    });

    it("counts a new file's lines as on their way until the map's worker takes them, and an edited line until drawn", async () => {
        const page = await openWithFiles();
        // Whether new lines were on their way each time the file layer gave the map its lines, and whether
        // an edited line was each time the map drew them.
        await page.evaluate(() => {
            const mark = performance.mark.bind(performance);
            window.testScratch ??= {};
            window.testScratch.onTheirWay = [];
            window.testScratch.editedWhenDrawn = [];
            performance.mark = (name: string, options?: PerformanceMarkOptions) => {
                if (name === 'tramvale:file-layer-update') {
                    const taken = window.mapTest.linesTaken();
                    window.testScratch.onTheirWay.push(taken !== undefined);
                    void taken?.then(() => (window.testScratch.taken = true));
                }
                if (name === 'tramvale:file-layer-drawn') {
                    window.testScratch.editedWhenDrawn.push(window.mapTest.editsDrawn() !== undefined);
                }
                return mark(name, options);
            };
        });
        const drawn = () => page.evaluate(() => window.testScratch.editedWhenDrawn.length);
        const [id] = await load(page, [['sample.gpx', sample]]);
        await expect.poll(drawn, { timeout: 10_000 }).toBe(1);
        expect(await page.evaluate(() => window.testScratch.taken)).toBe(true);
        await page.evaluate(() => window.mapTest.selection.set([]));
        await expect.poll(drawn, { timeout: 10_000 }).toBe(2);
        await page.evaluate((fileId) => {
            const { fileActionManager } = window.mapTest;
            return fileActionManager.applyToFile(fileId, (file: any) => file.crop(0, 9, [0], [1]));
        }, id);
        await settled(page);
        await expect.poll(drawn, { timeout: 10_000 }).toBe(3);
        expect(await page.evaluate(() => window.testScratch)).toMatchObject({
            onTheirWay: [true, false, false],
            editedWhenDrawn: [false, false, true],
        });
        expect(await page.evaluate(() => [window.mapTest.linesTaken(), window.mapTest.editsDrawn()])).toEqual([
            undefined,
            undefined,
        ]);
    });

    it('keeps the drawn line of a reversed segment, which looks the same, until arrows show its direction', async () => {
        const page = await openWithFiles();
        const [id] = await load(page, [['sample.gpx', sample]]);
        const firstPoints = async () =>
            ((await sourceData(page, id)) as any).features.map((f: any) => f.geometry.coordinates[0]);
        const drawnBefore = await firstPoints();
        const updated = () =>
            page.evaluate(() => performance.getEntriesByName('tramvale:file-layer-drawn').at(-1)?.startTime ?? -1);
        const before = await updated();
        await page.evaluate((fileId) => {
            const { fileActionManager } = window.mapTest;
            return fileActionManager.applyToFile(fileId, (file: any) => file.reverseTrackSegment(0, 1));
        }, id);
        await settled(page);
        // The version is marked drawn at once, and the map keeps the line it has.
        await expect.poll(updated, { timeout: 10_000 }).toBeGreaterThan(before);
        expect(await firstPoints()).toEqual(drawnBefore);
        await idle(page);
        const kept = await mapPicture(page);

        // Arrows need the points in their new order: the reversed line is sent, and stays once the arrows go.
        const segment = sample.match(/<trkseg>.*?<\/trkseg>/gs)![1];
        const [, lat, lon] = [...segment.matchAll(/lat="([\d.]+)" lon="([\d.]+)"/g)].at(-1)!;
        const reversed = [drawnBefore[0], [Number(lon), Number(lat)]];
        await page.evaluate(() => window.mapTest.appSettings.directionMarkers.set(true));
        await expect.poll(firstPoints, { timeout: 10_000 }).toEqual(reversed);
        await page.evaluate(() => window.mapTest.appSettings.directionMarkers.set(false));
        await page.waitForFunction((fileId) => !window.mapTest.maplibre!.getLayer(`${fileId}-direction`), id);
        await idle(page);
        expect(await firstPoints()).toEqual(reversed);
        expect(await differingPixels(page, kept, await mapPicture(page))).toBe(0);
    });

    it('hides a hidden segment by filter, and widens the lines of a file whose waypoint is selected', async () => {
        const page = await openWithFiles();
        const [id] = await load(page, [['sample.gpx', sample]]);
        await page.evaluate((fileId) => {
            const { fileActionManager } = window.mapTest;
            return fileActionManager.applyToFile(fileId, (file: any) => file.setHidden(true, [0], [0]));
        }, id);
        await settled(page);
        await page.waitForFunction(
            (fileId) =>
                JSON.stringify(window.mapTest.maplibre!.getFilter(fileId)).includes('"0-1"') &&
                !JSON.stringify(window.mapTest.maplibre!.getFilter(fileId)).includes('"0-0"'),
            id,
        );
        await idle(page);
        expect(new Set((await rendered(page, id)).map((p: any) => p.trackSegmentId))).toEqual(new Set(['0-1']));

        const width = async () => ((await sourceData(page, id)) as any).features.map((f: any) => f.properties.width);
        const updated = () =>
            page.evaluate(() => performance.getEntriesByName('tramvale:file-layer-update').at(-1)?.startTime ?? -1);
        // The opened file is selected: its lines are given again, narrower, once nothing is.
        const selected = await updated();
        await page.evaluate(() => window.mapTest.selection.set([]));
        await expect.poll(updated, { timeout: 10_000 }).toBeGreaterThan(selected);
        await expect.poll(async () => new Set(await width()).size, { timeout: 10_000 }).toBe(1);
        const before = await width();
        await page.evaluate((fileId) => {
            const { appSettings, selection, items } = window.mapTest;
            appSettings.treeFileView.set(true);
            selection.selectItem(new items.ListWaypointItem(fileId, 1));
        }, id);
        await expect.poll(width, { timeout: 10_000 }).toEqual(before.map((w: number) => w + 2));
    });

    it('draws direction arrows and distance labels on a raster basemap, and start and end markers', async () => {
        const page = await openWithFiles('raster');
        const [id] = await load(page, [['sample.gpx', sample]]);
        await page.evaluate(() => {
            const { appSettings } = window.mapTest;
            appSettings.directionMarkers.set(true);
            appSettings.distanceMarkers.set(true);
        });
        await page.waitForFunction((fileId) => {
            const m = window.mapTest.maplibre!;
            return (
                m.getLayer(`${fileId}-direction`) && m.getLayer('distance-markers') && m.getLayer('start-end-markers')
            );
        }, id);
        const ids = await page.evaluate(() =>
            window.mapTest.maplibre!.getStyle().layers.map((l: { id: string }) => l.id),
        );
        expect(ids.indexOf(`${id}-direction`)).toBe(ids.indexOf('direction-markers-end') - 1);
        expect(ids.indexOf('distance-markers')).toBe(ids.indexOf('distance-markers-end') - 1);
        const labels = ((await sourceData(page, 'distance-markers')) as any).features.map(
            (f: any) => f.properties.distance,
        );
        expect(labels.length).toBeGreaterThanOrEqual(8);
        expect(labels.slice(0, 3)).toEqual(['1', '2', '3']);
        const markers = ((await sourceData(page, 'start-end-markers')) as any).features.map(
            (f: any) => f.properties.icon,
        );
        expect(markers).toEqual(['start-marker', 'end-marker']);
        await page.evaluate(() => window.mapTest.selection.set([]));
        await page.waitForFunction(() => {
            const m = window.mapTest.maplibre!;
            return !m.getLayer('distance-markers') && !m.getLayer('start-end-markers');
        });
        await idle(page);
        await page.screenshot({ path: `${shots}file-layers-raster.png` });
    });

    it('shows a waypoint card on hover with its description cleaned, and a track point card on Shift-hover', async () => {
        const page = await openWithFiles();
        await load(page, [['sample.gpx', sample]]);
        const hut = await pixelOf(page, 14.5, 46.05);
        await page.mouse.move(hut.x, hut.y - 12);
        const card = page.locator('.maplibregl-popup');
        await card.waitFor({ timeout: 10_000 });
        expect(await card.innerText()).toContain('Hut');
        const html = await card.innerHTML();
        expect(html).not.toMatch(/javascript:|onerror|<script|evil\.example/);
        expect(html).toContain('href="https://ok.example/"');
        expect(await page.evaluate(() => 'pwned' in window)).toBe(false);
        await page.screenshot({ path: `${shots}waypoint-card.png` });

        await page.mouse.move(hut.x + 200, hut.y + 200);
        await card.waitFor({ state: 'detached', timeout: 10_000 });

        const onLine = await pixelOf(page, 14.45 + 10 * 0.001, 46 + 10 * 0.002);
        await page.keyboard.down('Shift');
        await page.mouse.move(onLine.x - 1, onLine.y);
        await page.mouse.move(onLine.x, onLine.y);
        await card.waitFor({ timeout: 10_000 });
        await page.keyboard.up('Shift');
        const text = await card.innerText();
        expect(text).toMatch(/46\.0\d{5}° 14\.4\d{5}°/);
        expect(text).not.toContain('Edit in OpenStreetMap');
    });

    it.each([
        ['with terrain it takes the elevation of the drop point', 777],
        ['where no terrain is known it moves and keeps no elevation', null],
    ])('drags a waypoint as one undoable step: %s', async (_, elevation) => {
        const page = await openWithFiles();
        const [id] = await load(page, [['sample.gpx', sample]]);
        await page.evaluate(
            ([fileId, ele]) => {
                const { selection, items, tool, Tools, provideElevationLookup } = window.mapTest;
                provideElevationLookup(async (points) => points.map(() => ele ?? undefined));
                tool.set(Tools.WAYPOINT);
                selection.selectItem(new items.ListFileItem(fileId));
            },
            [id, elevation] as const,
        );
        const waypoint = () =>
            page.evaluate((fileId) => {
                const w = window.mapTest.fileActionManager.documents.get(fileId)!.wpt[1];
                return { lat: w.attributes.lat, lon: w.attributes.lon, ele: w.ele ?? null };
            }, id);
        const start = await pixelOf(page, 14.56, 46.02);

        // Down and up on the same point changes nothing.
        await page.mouse.move(start.x, start.y - 10);
        await page.mouse.down();
        await page.mouse.up();
        await settled(page);
        expect(await waypoint()).toEqual({ lat: 46.02, lon: 14.56, ele: null });

        await page.mouse.move(start.x, start.y - 10);
        await page.mouse.down();
        await page.mouse.move(start.x + 40, start.y - 10, { steps: 5 });
        await page.mouse.move(start.x + 80, start.y + 30, { steps: 5 });
        await page.mouse.up();
        await page.waitForFunction(
            (fileId) => window.mapTest.fileActionManager.documents.get(fileId)!.wpt[1].attributes.lon > 14.561,
            id,
        );
        await settled(page);
        const moved = await waypoint();
        expect(moved.lon).toBeGreaterThan(14.561);
        expect(moved.lat).toBeLessThan(46.02);
        expect(moved.ele).toBe(elevation);

        await page.evaluate(() => window.mapTest.fileActionManager.undo());
        await settled(page);
        expect(await waypoint()).toEqual({ lat: 46.02, lon: 14.56, ele: null });
    });
});
