import { decode } from 'fast-png';
import { parseGPX, ramerDouglasPeucker } from 'gpx';
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { screenshots, useBrowser } from './bed';
import { exportedPointCounts, openEditorWith, openTool, realFile } from './editor-page';

const { text } = realFile('Mojstrovka.gpx');
const bed = useBrowser();

/** The tolerance of a slider position: 0.1 m × 10^(v / 20). */
const metresAt = (value: number) => 0.1 * 10 ** (value / 20);

/** Points kept at a slider position: simplified once at 0.1 m, an inner point stays while its deviation reaches the tolerance. */
function keptAt(value: number): number {
    const tolerance = metresAt(value);
    const points = parseGPX(text).trk[0].trkseg[0].trkpt;
    return ramerDouglasPeucker(points, 0.1).filter((kept) => kept.distance === undefined || kept.distance >= tolerance)
        .length;
}

const panel = '[data-reduce-panel]';
const counts = (page: Page) => page.locator(`${panel} [data-point-counts]`).innerText();
const toleranceText = (page: Page) => page.locator(panel).locator('div', { hasText: 'Tolerance' }).last().innerText();

/** Pixels of the map right of the panel as white as the preview line (the empty map is a warmer white). */
async function previewPixels(page: Page): Promise<number> {
    const box = (await page.locator('#map canvas').boundingBox())!;
    const left = 400;
    // Notices over the map (such as the basemap's, with no network here) are not the line.
    const image = decode(
        await page.screenshot({
            clip: { x: left, y: box.y, width: box.x + box.width - left, height: box.height },
            style: '[data-sonner-toaster] { display: none !important; }',
        }),
    );
    let count = 0;
    for (let i = 0; i < image.data.length; i += image.channels) {
        if (image.data[i] >= 253 && image.data[i + 1] >= 253 && image.data[i + 2] >= 253) count++;
    }
    return count;
}

/** Moves the slider to a position with the keyboard, as a user can: from the nearer end, step by step. */
async function slideTo(page: Page, value: number): Promise<void> {
    const thumb = page.locator(`${panel} [role=slider]`);
    await thumb.focus();
    const fromStart = value <= 50;
    await page.keyboard.press(fromStart ? 'Home' : 'End');
    for (let i = 0; i < (fromStart ? value : 100 - value); i++)
        await page.keyboard.press(fromStart ? 'ArrowRight' : 'ArrowLeft');
    await expect.poll(() => thumb.getAttribute('aria-valuenow')).toBe(String(value));
}

/** The editor with the track open and selected, and the panel open over it. */
async function openWithTrack(): Promise<{ page: Page; errors: string[] }> {
    const page = await openEditorWith(bed.browser, [realFile('Mojstrovka.gpx')]);
    const errors: string[] = [];
    page.on('pageerror', (error) => errors.push(error.message));
    await openTool(page, 7, panel);
    return { page, errors };
}

describe('reduce tool', () => {
    it('counts and previews the kept points for a table of tolerances', async () => {
        const { page, errors } = await openWithTrack();

        // The slider opens at 50: about 31.6 m.
        await expect.poll(() => counts(page)).toBe(`${keptAt(50)}/184`);
        expect(await toleranceText(page)).toContain('0.0316 km');

        const table: [number, string][] = [
            [0, '0.0001 km'],
            [20, '0.0010 km'],
            [60, '0.1000 km'],
            [100, '10.0000 km'],
        ];
        const drawn = new Map<number, number>();
        for (const [value, shown] of table) {
            await slideTo(page, value);
            await expect.poll(() => counts(page)).toBe(`${keptAt(value)}/184`);
            expect(await toleranceText(page)).toContain(shown);
            if (value === 0) await expect.poll(() => previewPixels(page)).toBeGreaterThan(1500);
            if (value === 100) await expect.poll(() => previewPixels(page)).toBeLessThan(drawn.get(0)! / 2);
            drawn.set(value, await previewPixels(page));
        }
        // At 10 km only the ends stay; at 0.1 m nearly every recorded point, drawn white over the track.
        expect(await counts(page)).toBe('2/184');
        expect(keptAt(0)).toBeGreaterThan(170);
        // Closing the panel takes the preview off the map (the selected track keeps its own white edge).
        await page.keyboard.press('Escape');
        await expect.poll(() => page.locator(panel).count()).toBe(0);
        await expect.poll(() => previewPixels(page)).toBeLessThan(drawn.get(0)! - 1500);
        expect(errors).toEqual([]);
        await page.context().close();
    });

    it('minifies to the previewed points in one step', async () => {
        const { page, errors } = await openWithTrack();
        await slideTo(page, 60);
        const kept = keptAt(60);
        await page.screenshot({ path: screenshots + 'reduce-preview.png' });
        await page.locator(`${panel} button`, { hasText: 'Minify' }).click();
        // The minified track is what the preview showed.
        await expect.poll(() => counts(page)).toMatch(new RegExp(`/${kept}$`));
        expect(await exportedPointCounts(page)).toEqual([kept]);
        await page.keyboard.press('Control+z');
        await expect.poll(() => exportedPointCounts(page)).toEqual([184]);
        expect(errors).toEqual([]);
        await page.context().close();
    });
});
