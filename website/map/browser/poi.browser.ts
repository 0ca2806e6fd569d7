import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { useBed } from '../../tests/browser/bed';
import { idle, shots, startTestBed } from './browser';

const bed = useBed(startTestBed);

// A file to add points to, away from the points of interest of the fixture (central Barcelona).
const file = `<?xml version="1.0"?>
<gpx version="1.1" creator="test" xmlns="http://www.topografix.com/GPX/1/1">
  <trk><name>Walk</name><trkseg><trkpt lat="41.380" lon="2.120"/><trkpt lat="41.381" lon="2.121"/></trkseg></trk>
</gpx>`;

const mapOf = (page: Page) => page.evaluateHandle(() => window.mapTest.maplibre!);

async function openWithFile(): Promise<{ page: Page; fileId: string }> {
    const page = await bed.open({ query: '&files=1&poi=1' });
    await page.waitForFunction(() => window.mapTest.fileActions !== undefined && window.mapTest.poiLayer !== undefined);
    const [fileId] = await page.evaluate(async (text) => {
        const { loadFiles } = window.mapTest;
        return loadFiles([
            { name: 'walk.gpx', size: text.length, arrayBuffer: async () => new TextEncoder().encode(text).buffer },
        ]);
    }, file);
    await page.waitForFunction((id) => window.mapTest.maplibre!.getLayer(id), fileId);
    return { page, fileId };
}

const drawnPoints = (page: Page) =>
    page.evaluate(() =>
        [
            ...new Set(
                window.mapTest
                    .maplibre!.queryRenderedFeatures({ layers: ['overpass'] })
                    .map((f: any) => f.properties.id),
            ),
        ].sort(),
    );
const overpassAsked = () => bed.services.requests.filter((r) => r.url.startsWith('/overpass'));

async function pixelOf(page: Page, lon: number, lat: number) {
    const map = await mapOf(page);
    return map.evaluate(
        (m: any, [x, y]) => {
            const p = m.project([x, y]);
            const box = m.getCanvas().getBoundingClientRect();
            return { x: box.left + p.x, y: box.top + p.y };
        },
        [lon, lat],
    );
}

describe('points of interest', () => {
    it('shows the points from the server, keeps them for a week, refreshes an expired tile and adds a point as waypoint', async () => {
        const { page, fileId } = await openWithFile();
        bed.services.reset();
        await page.evaluate(() => window.mapTest.selectPoiQueries(['water', 'bakery']));
        await page.evaluate(() => window.mapTest.maplibre!.jumpTo({ center: [2.162, 41.396], zoom: 15 }));
        // Water and bakery of the tile over central Barcelona (a water point mapped as an area at its centre), asked once.
        await expect.poll(() => drawnPoints(page), { timeout: 30_000 }).toEqual([2400001, 2400002, 2400003, 2400005]);
        expect(overpassAsked()).toHaveLength(1);
        const ql = new URL(overpassAsked()[0].url, 'http://x').searchParams.get('data');
        expect(ql).toContain('nwr["natural"="spring"]["drinking_water"="yes"];');
        await idle(page);
        await page.screenshot({ path: `${shots}poi-points.png` });

        // Moving within the tile asks nothing: the answer is fresh.
        await page.evaluate(() => window.mapTest.maplibre!.jumpTo({ center: [2.1625, 41.3961], zoom: 15 }));
        await idle(page);
        expect(overpassAsked()).toHaveLength(1);

        // The card of the nameless fountain: the query's label as title, its Wikipedia link.
        const fountain = await pixelOf(page, 2.1655, 41.3978);
        await page.mouse.move(fountain.x - 40, fountain.y - 40);
        await page.mouse.move(fountain.x, fountain.y, { steps: 4 });
        const card = page.locator('[data-poi-card]');
        await card.waitFor();
        await expect.poll(() => card.locator('.font-semibold').first().innerText()).toBe('Water');
        expect(await card.locator('a[href^="https://en.wikipedia.org/wiki/"]').count()).toBe(1);
        await page.screenshot({ path: `${shots}poi-card.png` });

        // Added to the selected file as a waypoint with the tags as description.
        await card.getByRole('button', { name: 'Add point of interest to file' }).click();
        await expect
            .poll(() => page.evaluate((id) => window.mapTest.waypointsOf(id), fileId))
            .toEqual([
                {
                    name: 'Water',
                    sym: 'Drinking Water',
                    desc: 'amenity: drinking_water\nwikipedia: ca:Font de Canaletes\ndrinking_water: yes',
                    lat: 41.3978,
                    lon: 2.1655,
                },
            ]);

        // A week later the tile is asked again, for water only, and the fountain gone from the map data goes.
        await page.evaluate(async () => {
            const { db } = window.mapTest;
            const poiLayer = window.mapTest.poiLayer!;
            const week = 168 * 3600_000;
            await db.overpasstiles
                .where('query')
                .equals('water')
                .modify({ time: Date.now() - week - 1 });
            poiLayer.overpassUrl = poiLayer.overpassUrl.replace('/api/interpreter', '/updated/api/interpreter');
        });
        await page.mouse.move(5, 5);
        await page.evaluate(() => window.mapTest.maplibre!.jumpTo({ center: [2.162, 41.396], zoom: 15 }));
        await expect.poll(() => drawnPoints(page), { timeout: 30_000 }).toEqual([2400001, 2400003, 2400005, 2400009]);
        expect(overpassAsked()).toHaveLength(2);
        const refresh = new URL(overpassAsked()[1].url, 'http://x').searchParams.get('data');
        expect(refresh).not.toContain('bakery');
    });
});
