import type { Page, Route } from 'playwright-core';
import { describe, expect, inject, it, vi } from 'vitest';
import { screenshots, useBrowser } from './bed';
import { openPage } from './browser';
import { centreMap, dropFiles, exportedDocument } from './editor-page';

// The editor's points-of-interest layer, chosen in the layer control, over the fixture server's Overpass
// answers for central Barcelona.
vi.setConfig({ testTimeout: 150_000 });
const bed = useBrowser({ services: true });

// A walk around the points of interest of the fixture server (central Barcelona), clear of the fountain.
const walk = `<?xml version="1.0"?>
<gpx version="1.1" creator="test" xmlns="http://www.topografix.com/GPX/1/1">
  <trk><name>Walk</name><trkseg>
    <trkpt lat="41.3890" lon="2.1500"/><trkpt lat="41.3890" lon="2.1750"/><trkpt lat="41.4020" lon="2.1750"/>
  </trkseg></trk>
</gpx>`;

/** Overpass requests go to the fixture server; basemap styles get an empty background; the rest finds nothing. */
async function answerOutsideServices(page: Page): Promise<void> {
    await page.context().route(
        (url) => url.hostname !== '127.0.0.1',
        async (route: Route) => {
            const url = new URL(route.request().url());
            if (url.pathname.endsWith('/api/interpreter')) {
                const response = await route.fetch({
                    url: `${bed.services.origin}/overpass/api/interpreter${url.search}`,
                });
                return route.fulfill({ response });
            }
            if (url.pathname.startsWith('/styles/')) {
                const style = {
                    version: 8,
                    sources: {},
                    layers: [{ id: 'land', type: 'background', paint: { 'background-color': '#e8ecd8' } }],
                };
                return route.fulfill({ contentType: 'application/json', body: JSON.stringify(style) });
            }
            return route.fulfill({ status: 404, body: '' });
        },
    );
}

describe('points of interest on the editor page', () => {
    it('shows the water points chosen in the layer control and adds one to the open file as a waypoint', async () => {
        const { services } = bed;
        const { page, errors } = await openPage(bed.browser, {
            baseURL: inject('siteUrl'),
            viewport: { width: 1280, height: 800 },
            acceptDownloads: true,
        });
        await answerOutsideServices(page);
        await page.goto('/app');
        await page.locator('[data-page="editor"] header').waitFor();
        await dropFiles(page, [{ name: 'walk.gpx', text: walk }]);
        await page.locator('[data-layer-control]').waitFor();
        // Once the map has gone to the walk, the nameless fountain in the middle of it.
        await expect.poll(() => page.evaluate(() => location.hash)).toMatch(/^#1[3-6]\./);
        const fountain = await centreMap(page, 15, 41.3978, 2.1655);

        services.reset();
        await page.locator('[data-layer-control]').hover();
        await page.locator('[data-layer-control="open"]').waitFor();
        for (const path of ['points_of_interest', 'points_of_interest.amenities']) {
            const chevron = page.locator(`[data-layer-control] [data-tree-node="root.${path}"] [data-chevron]`).first();
            if ((await chevron.getAttribute('aria-expanded')) !== 'true') await chevron.click();
        }
        await page.getByRole('checkbox', { name: 'Water', exact: true }).check();
        await page.mouse.move(300, 400);
        await page.locator('[data-layer-control="closed"]').waitFor();
        await expect
            .poll(() => services.requests.filter((r) => r.url.startsWith('/overpass')).length)
            .toBeGreaterThan(0);
        const asked = new URL(
            services.requests.find((r) => r.url.startsWith('/overpass'))!.url,
            services.origin,
        ).searchParams.get('data');
        expect(asked).toContain('nwr["amenity"="drinking_water"];');

        // Hovering the fountain shows its card once its icon is drawn.
        const card = page.locator('[data-poi-card]');
        await expect
            .poll(async () => {
                await page.mouse.move(fountain.x - 80, fountain.y - 80);
                await page.mouse.move(fountain.x, fountain.y, { steps: 4 });
                return card.count();
            })
            .toBe(1);
        await expect.poll(() => card.locator('.font-semibold').first().innerText()).toBe('Water');
        expect(await card.locator('a[href^="https://en.wikipedia.org/wiki/"]').innerText()).toBe(
            'ca:Font de Canaletes',
        );
        await page.screenshot({ path: screenshots + 'poi-card.png' });

        await card.getByRole('button', { name: 'Add point of interest to file' }).click();
        await expect
            .poll(async () =>
                (await exportedDocument(page)).wpt.map((waypoint) => [
                    waypoint.name,
                    waypoint.sym,
                    waypoint.getLatitude(),
                ]),
            )
            .toEqual([['Water', 'Drinking Water', 41.3978]]);
        expect(errors).toEqual([]);
        await page.context().close();
    });
});
