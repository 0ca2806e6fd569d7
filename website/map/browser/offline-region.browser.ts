import type { Page } from 'playwright-core';
import { afterAll, describe, expect, it } from 'vitest';
import { useBed } from '../../tests/browser/bed';
import { idle, shots, startTestBed } from './browser';

const bed = useBed(startTestBed);
let servicesClosed = false;

// The test stops the fixture server itself; the rest of the bed still goes. After-hooks run last registered
// first, so this one comes before the bed's close.
afterAll(() => {
    if (servicesClosed) bed.services.close = async () => {};
});

const panel = (page: Page) => page.locator('[data-offline-panel]');
// Generous waits: the map page and the fixture server share the machine with other work.
const WAIT_MS = 120_000;
const until = (page: Page, check: string) => page.waitForFunction(check, undefined, { timeout: WAIT_MS });
const poll = <T>(read: () => Promise<T> | T) => expect.poll(read, { timeout: WAIT_MS });

/** Tile errors of the map from now on. */
async function watchTileErrors(page: Page): Promise<void> {
    await page.evaluate(() => {
        const errors: { source: string; tile?: number[]; message: string }[] = (window.testScratch = {
            tileErrors: [],
        }).tileErrors;
        window.mapTest.maplibre!.on('error', (e: any) => {
            const c = e.tile?.tileID?.canonical;
            errors.push({
                source: e.sourceId,
                tile: c ? [c.z, c.x, c.y] : undefined,
                message: String(e.error?.message ?? e.error),
            });
        });
    });
}

/** The errors of tiles that cover the current view (tiles of the start-up view, failing late, are not counted). */
function tileErrorsInView(page: Page): Promise<string[]> {
    return page.evaluate(() => {
        const bounds = window.mapTest.maplibre!.getBounds();
        const lon = (x: number, z: number) => (x / 2 ** z) * 360 - 180;
        const lat = (y: number, z: number) =>
            (Math.atan(Math.sinh(Math.PI - (2 * Math.PI * y) / 2 ** z)) * 180) / Math.PI;
        return (window.testScratch.tileErrors as { source: string; tile?: number[]; message: string }[])
            .filter(({ tile }) => {
                if (!tile) return true;
                const [z, x, y] = tile;
                return (
                    lon(x + 1, z) > bounds.getWest() &&
                    lon(x, z) < bounds.getEast() &&
                    lat(y + 1, z) < bounds.getNorth() &&
                    lat(y, z) > bounds.getSouth()
                );
            })
            .map(({ source, tile, message }) => `${source} ${tile?.join('/') ?? ''} ${message}`);
    });
}

describe('offline maps', () => {
    it('downloads a region from the services, then shows it from the store with the services stopped', async () => {
        const page = await bed.open({ basemap: 'vector', query: '&offline=1' });
        await panel(page).waitFor();
        await panel(page).getByRole('button', { name: 'Andorra' }).click();
        await panel(page).getByRole('button', { name: 'Relief and slopes' }).click();
        await panel(page).getByRole('button', { name: /^12/ }).click();
        await poll(() => page.locator('[data-offline-status]').innerText()).toMatch(/^\d+ tiles · ≈ /);
        await page.getByRole('button', { name: 'Download', exact: true }).click();
        const card = page.locator('[data-offline-area]');
        const said: string[] = [];
        page.on('console', (message) => said.push(message.text()));
        // The page's notices tell why a download did not end, should it not.
        await card.waitFor({ timeout: WAIT_MS }).catch((error: Error) => {
            throw new Error(`${error.message}; the page said: ${said.join(' | ')}`);
        });
        await until(page, "document.querySelector('[data-offline-progress]') === null");
        await poll(() => card.innerText()).toContain('Andorra');
        expect(await card.innerText()).not.toContain('Incomplete');
        await page.screenshot({ path: shots + 'offline-panel.png' });
        const [area] = await page.evaluate(() => window.mapTest.listOfflineAreas());
        expect(area).toMatchObject({ name: 'Andorra', region: 'andorra', minZoom: 6, maxZoom: 12, complete: true });
        expect(area.layers).toEqual(['fixture', 'contours_m', 'contours_ft']);
        expect(bed.services.requests.some((r) => r.url.startsWith('/fonts/Noto%20Sans%20Regular/'))).toBe(true);
        expect(bed.services.requests.some((r) => /^\/terrain\/\d+\//.test(r.url))).toBe(false);

        // No service answers any more: the saved area still draws, from the store alone.
        await bed.services.close();
        servicesClosed = true;
        await page.evaluate(() => window.mapTest.maplibre!.jumpTo({ center: [1.55, 42.54], zoom: 11 }));
        // A small window, so every tile it shows lies within the saved region.
        await page.setViewportSize({ width: 200, height: 200 });
        await page.reload();
        await until(page, "(window).mapTest?.loaded.includes('onLoad')");
        await watchTileErrors(page);
        await page.evaluate(() => window.mapTest.maplibre!.jumpTo({ center: [1.55, 42.54], zoom: 11 }));
        await idle(page);
        const errors = await tileErrorsInView(page);
        expect(errors, errors.join('; ')).toEqual([]);
        const drawn = await page.evaluate(() => {
            const m = window.mapTest.maplibre!;
            return m.queryRenderedFeatures().filter((f: any) => f.source === 'fixture').length;
        });
        expect(drawn).toBeGreaterThan(0);
        await panel(page).evaluate((element) => (element.parentElement!.style.display = 'none'));
        await page.screenshot({ path: shots + 'offline-area.png' });
        await panel(page).evaluate((element) => (element.parentElement!.style.display = ''));
        await panel(page).locator('[data-offline-area]').waitFor();
        await page.context().setOffline(true);
        await poll(() => panel(page).innerText()).toContain('No connection: showing the maps saved on the device.');
        expect(await page.getByRole('button', { name: 'Download', exact: true }).isDisabled()).toBe(true);

        // Outside the saved area nothing can be fetched.
        await page.context().setOffline(false);
        await page.setViewportSize({ width: 1000, height: 700 });
        await page.evaluate(() => window.mapTest.maplibre!.jumpTo({ center: [10, 50], zoom: 11 }));
        await idle(page);
        await poll(async () => (await tileErrorsInView(page)).length).toBeGreaterThan(0);
        await page.context().close();
    }, 300_000);
});
