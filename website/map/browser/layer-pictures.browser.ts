import { describe, expect, it } from 'vitest';
import { useBed } from '../../tests/browser/bed';
import { shots, startTestBed } from './browser';

const bed = useBed(startTestBed);

describe('map-choice cards', () => {
    it('ask for no picture the build does not ship, and show the layer icon instead', async () => {
        const page = await (await bed.browser.newContext({ viewport: { width: 1000, height: 700 } })).newPage();
        const asked: string[] = [];
        const failed: string[] = [];
        page.on('request', (request) => asked.push(request.url()));
        page.on('requestfailed', (request) => failed.push(request.url()));
        page.on('response', (response) => {
            if (response.status() >= 400) failed.push(`${response.status()} ${response.url()}`);
        });
        await page.goto(`${bed.pageOrigin}/?basemap=vector&offline=wide`);
        const basemaps = page.locator('section', { hasText: 'Map type' }).locator('button[aria-pressed]');
        await expect.poll(() => basemaps.count()).toBeGreaterThan(3);
        const overlays = page.locator('section', { hasText: 'Map layers' }).locator('button[aria-pressed]');
        await expect.poll(() => overlays.count()).toBeGreaterThan(0);
        for (const cards of [basemaps, overlays]) {
            const count = await cards.count();
            expect(await cards.locator('img').count()).toBe(0);
            expect(await cards.locator('svg.lucide-icon').count()).toBe(count);
        }
        // The labels of a basemap and an overlay the menus offer at first.
        expect(await basemaps.allInnerTexts()).toContain('OpenStreetMap');
        expect(await overlays.allInnerTexts()).toContain('Hiking');
        await page.screenshot({ path: shots + 'map-choice-cards.png' });
        expect(asked.filter((url) => url.includes('/layer-thumbs/'))).toEqual([]);
        expect(failed.filter((url) => url.includes(bed.pageOrigin))).toEqual([]);
        await page.context().close();
    });
});
