import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { idle, startTestBed, type MapTestBed } from './browser';

let bed: MapTestBed;
let servicesClosed = false;
const shots = new URL('../../../test-results/map/', import.meta.url).pathname;

beforeAll(async () => {
    bed = await startTestBed();
});
afterAll(async () => {
    // The test stops the fixture server itself; the rest of the bed still goes.
    if (servicesClosed) bed.services.close = async () => {};
    await bed?.close();
});

const panel = (page: Page) => page.locator('[data-offline-panel]');
const until = (page: Page, check: string) => page.waitForFunction(check, undefined, { timeout: 60_000 });

/** Tile errors of the map from now on. */
async function watchTileErrors(page: Page): Promise<void> {
    await page.evaluate(() => {
        const w = window as any;
        w.tileErrors = [];
        w.mapTest.map._map.on('error', (e: any) => {
            const c = e.tile?.tileID?.canonical;
            w.tileErrors.push(`${e.sourceId} ${c ? `${c.z}/${c.x}/${c.y}` : ''} ${e.error?.message ?? e.error}`);
        });
    });
}

describe('offline maps', () => {
    it('downloads a corridor along the selected route, cancels it, and deletes it only after confirmation', async () => {
        const page = await bed.open({ basemap: 'vector', query: '&files=1&offline=1' });
        await panel(page).waitFor();
        await page.waitForFunction(() => (window as any).mapTest.loadFiles !== undefined);
        await page.evaluate(async () => {
            const points = Array.from({ length: 12 }, (_, i) => `<trkpt lat="${42.50 + i * 0.004}" lon="${1.50 + i * 0.004}"/>`).join('');
            const gpx = `<?xml version="1.0"?><gpx version="1.1" creator="test" xmlns="http://www.topografix.com/GPX/1/1"><trk><trkseg>${points}</trkseg></trk></gpx>`;
            await (window as any).mapTest.loadFiles([{ name: 'walk.gpx', size: gpx.length, arrayBuffer: async () => new TextEncoder().encode(gpx).buffer }]);
        });
        const routeButton = panel(page).getByRole('button', { name: 'Selected route' });
        await expect.poll(() => routeButton.isEnabled()).toBe(true);
        await routeButton.click();
        await panel(page).getByRole('button', { name: '1 km' }).click();
        await panel(page).getByRole('button', { name: /^12/ }).click();
        await expect.poll(() => page.locator('[data-offline-status]').innerText(), { timeout: 20_000 }).toMatch(/^\d+ tiles · ≈ /);

        // Slow tiles, so the download can be cancelled on the way.
        bed.services.fail('/tiles/vector/', 'slow');
        await page.getByRole('button', { name: 'Download', exact: true }).click();
        await page.locator('[data-offline-progress]').waitFor();
        await page.getByRole('button', { name: 'Cancel' }).click();
        await until(page, "document.querySelector('[data-offline-progress]') === null");
        bed.services.reset();
        const card = panel(page).locator('[data-offline-area]');
        await expect.poll(() => card.innerText()).toContain('walk');
        expect(await card.innerText()).toContain('Incomplete');
        const [area] = await page.evaluate(() => (window as any).mapTest.listOfflineAreas());
        expect(area).toMatchObject({ name: 'walk', complete: false, minZoom: 6, maxZoom: 12 });
        expect(area.region).toBeUndefined();

        const prompts: string[] = [];
        page.once('dialog', (dialog) => {
            prompts.push(dialog.message());
            void dialog.dismiss();
        });
        await card.getByRole('button', { name: 'Delete' }).click();
        await expect.poll(() => prompts).toEqual(['Delete “walk” from this device?']);
        expect(await card.count()).toBe(1);
        page.once('dialog', (dialog) => void dialog.accept());
        await card.getByRole('button', { name: 'Delete' }).click();
        await expect.poll(() => panel(page).innerText()).toContain('No maps saved yet.');
        expect(await page.evaluate(() => (window as any).mapTest.listOfflineAreas())).toEqual([]);
        await page.context().close();
    }, 150_000);
    it('downloads a region from the services, then shows it from the store with the services stopped', async () => {
        const page = await bed.open({ basemap: 'vector', query: '&offline=1' });
        await panel(page).waitFor();
        await panel(page).getByRole('button', { name: 'Andorra' }).click();
        await panel(page).getByRole('button', { name: /^12/ }).click();
        await expect.poll(() => page.locator('[data-offline-status]').innerText(), { timeout: 20_000 }).toMatch(/^\d+ tiles · ≈ /);
        await page.getByRole('button', { name: 'Download', exact: true }).click();
        const card = page.locator('[data-offline-area]');
        await card.waitFor({ timeout: 60_000 });
        await until(page, "document.querySelector('[data-offline-progress]') === null");
        await expect.poll(() => card.innerText()).toContain('Andorra');
        expect(await card.innerText()).not.toContain('Incomplete');
        await page.screenshot({ path: shots + 'offline-panel.png' });
        const [area] = await page.evaluate(() => (window as any).mapTest.listOfflineAreas());
        expect(area).toMatchObject({ name: 'Andorra', region: 'andorra', minZoom: 6, maxZoom: 12, complete: true });
        expect(area.layers).toEqual(['fixture', 'contours_m', 'contours_ft', 'mapterhorn']);
        expect(bed.services.requests.some((r) => r.url.startsWith('/fonts/Noto%20Sans%20Regular/'))).toBe(true);
        expect(bed.services.requests.some((r) => r.url.startsWith('/terrain/10/'))).toBe(true);

        // No service answers any more: the saved area still draws, from the store alone.
        await bed.services.close();
        servicesClosed = true;
        await page.evaluate(() => (window as any).mapTest.map._map.jumpTo({ center: [1.55, 42.54], zoom: 11 }));
        // A small window, so every tile it shows lies within the saved region.
        await page.setViewportSize({ width: 200, height: 200 });
        await page.reload();
        await until(page, "(window).mapTest?.loaded.includes('onLoad')");
        await watchTileErrors(page);
        await page.evaluate(() => (window as any).mapTest.map._map.jumpTo({ center: [1.55, 42.54], zoom: 11 }));
        await idle(page);
        expect(await page.evaluate(() => (window as any).tileErrors)).toEqual([]);
        const drawn = await page.evaluate(() => {
            const m = (window as any).mapTest.map._map;
            return m.queryRenderedFeatures().filter((f: any) => f.source === 'fixture').length;
        });
        expect(drawn).toBeGreaterThan(0);
        await panel(page).evaluate((element) => (element.parentElement!.style.display = 'none'));
        await page.screenshot({ path: shots + 'offline-area.png' });
        await panel(page).evaluate((element) => (element.parentElement!.style.display = ''));
        await panel(page).locator('[data-offline-area]').waitFor();
        await page.context().setOffline(true);
        await expect.poll(() => panel(page).innerText()).toContain('No connection: showing the maps saved on the device.');
        expect(await page.getByRole('button', { name: 'Download', exact: true }).isDisabled()).toBe(true);

        // Outside the saved area nothing can be fetched.
        await page.context().setOffline(false);
        await page.setViewportSize({ width: 1000, height: 700 });
        await page.evaluate(() => (window as any).mapTest.map._map.jumpTo({ center: [10, 50], zoom: 11 }));
        await idle(page);
        expect((await page.evaluate(() => (window as any).tileErrors as string[])).length).toBeGreaterThan(0);
        await page.context().close();
    }, 150_000);
});
