import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { useBed } from '../../tests/browser/bed';
import { startTestBed } from './browser';

const bed = useBed(startTestBed);

const panel = (page: Page) => page.locator('[data-offline-panel]');
// Generous waits: the map page and the fixture server share the machine with other work.
const WAIT_MS = 120_000;
const until = (page: Page, check: string) => page.waitForFunction(check, undefined, { timeout: WAIT_MS });
const poll = <T>(read: () => Promise<T> | T) => expect.poll(read, { timeout: WAIT_MS });

describe('offline maps along a route', () => {
    it('downloads a corridor along the selected route, cancels it, and deletes it only after confirmation', async () => {
        const page = await bed.open({ basemap: 'vector', query: '&files=1&offline=1' });
        await panel(page).waitFor();
        await page.waitForFunction(() => window.mapTest.loadFiles !== undefined);
        await page.evaluate(async () => {
            const points = Array.from(
                { length: 12 },
                (_, i) => `<trkpt lat="${42.5 + i * 0.004}" lon="${1.5 + i * 0.004}"/>`,
            ).join('');
            const gpx = `<?xml version="1.0"?><gpx version="1.1" creator="test" xmlns="http://www.topografix.com/GPX/1/1"><trk><trkseg>${points}</trkseg></trk></gpx>`;
            await window.mapTest.loadFiles([
                { name: 'walk.gpx', size: gpx.length, arrayBuffer: async () => new TextEncoder().encode(gpx).buffer },
            ]);
        });
        const routeButton = panel(page).getByRole('button', { name: 'Selected route' });
        await poll(() => routeButton.isEnabled()).toBe(true);
        await routeButton.click();
        await panel(page).getByRole('button', { name: '1 km' }).click();
        await panel(page).getByRole('button', { name: /^12/ }).click();
        await poll(() => page.locator('[data-offline-status]').innerText()).toMatch(/^\d+ tiles · ≈ /);

        // Slow tiles, so the download can be cancelled on the way.
        bed.services.fail('/tiles/vector/', 'slow');
        await page.getByRole('button', { name: 'Download', exact: true }).click();
        await page.locator('[data-offline-progress]').waitFor();
        await page.getByRole('button', { name: 'Cancel' }).click();
        await until(page, "document.querySelector('[data-offline-progress]') === null");
        bed.services.reset();
        const card = panel(page).locator('[data-offline-area]');
        await poll(() => card.innerText()).toContain('walk');
        expect(await card.innerText()).toContain('Incomplete');
        const [area] = await page.evaluate(() => window.mapTest.listOfflineAreas());
        expect(area).toMatchObject({ name: 'walk', complete: false, minZoom: 6, maxZoom: 12 });
        expect(area.region).toBeUndefined();

        const prompts: string[] = [];
        page.once('dialog', (dialog) => {
            prompts.push(dialog.message());
            void dialog.dismiss();
        });
        await card.getByRole('button', { name: 'Delete' }).click();
        await poll(() => prompts).toEqual(['Delete “walk” from this device?']);
        expect(await card.count()).toBe(1);
        page.once('dialog', (dialog) => void dialog.accept());
        await card.getByRole('button', { name: 'Delete' }).click();
        await poll(() => panel(page).innerText()).toContain('No maps saved yet.');
        expect(await page.evaluate(() => window.mapTest.listOfflineAreas())).toEqual([]);
        await page.context().close();
    }, 300_000);
});
