import { parseGPX } from 'gpx';
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { updateAnchorPoints } from '../../store/files/anchors';
import { screenshots, useBrowser } from './bed';
import { centreMap, exportedPointCounts, openEditorWith, openTool, realFile } from './editor-page';

const { text } = realFile('Mojstrovka.gpx');
const bed = useBrowser();

const thumbs = (page: Page) => page.locator('[data-scissors-panel] [role=slider]');
const thumbValues = (page: Page) =>
    thumbs(page).evaluateAll((all) => all.map((thumb) => Number(thumb.getAttribute('aria-valuenow'))));
const maxIndex = (page: Page) => thumbs(page).first().getAttribute('aria-valuemax').then(Number);
const cropButton = (page: Page) => page.locator('[data-scissors-panel] button', { hasText: 'Crop' });
const distanceChip = (page: Page) => page.locator('[data-chip=distance]').innerText();

/** The map's pointer shape once the pointer rests at a place (layers under it may still be drawn). */
async function cursorAt(page: Page, at: { x: number; y: number }): Promise<string> {
    await page.mouse.move(at.x + 1, at.y);
    await page.mouse.move(at.x, at.y);
    return page.locator('#map canvas').evaluate((canvas) => (canvas as HTMLCanvasElement).style.cursor);
}

/** The editor with the track open and selected, and the panel open over it. */
async function openWithTrack(): Promise<{ page: Page; errors: string[] }> {
    const page = await openEditorWith(bed.browser, [realFile('Mojstrovka.gpx')]);
    const errors: string[] = [];
    page.on('pageerror', (error) => errors.push(error.message));
    await openTool(page, 2, '[data-scissors-panel]');
    await expect.poll(() => maxIndex(page)).toBe(183);
    return { page, errors };
}

describe('scissors tool', () => {
    it('follows the profile with its range, moves the statistics and crops in one step', async () => {
        const { page, errors } = await openWithTrack();
        expect(await thumbValues(page)).toEqual([0, 183]);
        expect(await cropButton(page).isDisabled()).toBe(true);
        const fullDistance = await distanceChip(page);

        // A range dragged on the elevation profile moves the thumbs.
        const profile = page.locator('[data-testid=elevation-profile] canvas').last();
        await expect
            .poll(() => profile.evaluate((c) => (c as any).profileChart?._chart?.chartArea !== undefined))
            .toBe(true);
        const box = (await profile.boundingBox())!;
        const area = await profile.evaluate((c) => (c as any).profileChart._chart.chartArea);
        const y = box.y + (area.top + area.bottom) / 2;
        const at = (fraction: number) => box.x + area.left + (area.right - area.left) * fraction;
        await page.mouse.move(at(0.3), y);
        await page.mouse.down();
        await page.mouse.move(at(0.5), y, { steps: 5 });
        await page.mouse.move(at(0.7), y, { steps: 5 });
        await page.mouse.up();
        await expect.poll(async () => (await thumbValues(page))[0]).toBeGreaterThan(20);
        const [start, end] = await thumbValues(page);
        expect(end).toBeGreaterThan(start + 20);
        expect(end).toBeLessThan(170);
        expect(await distanceChip(page)).not.toBe(fullDistance);
        expect(await cropButton(page).isDisabled()).toBe(false);

        // The thumbs move the statistics in turn: back at the full range, the whole track is shown.
        await thumbs(page).first().focus();
        await page.keyboard.press('Home');
        await thumbs(page).last().focus();
        await page.keyboard.press('End');
        await expect.poll(() => distanceChip(page)).toBe(fullDistance);
        expect(await cropButton(page).isDisabled()).toBe(true);

        // Cropping to the profile's range again: one step, and the slider spans the kept points.
        await thumbs(page).first().focus();
        for (let i = 0; i < 10; i++) await page.keyboard.press('ArrowRight');
        await expect.poll(() => thumbValues(page)).toEqual([10, 183]);
        await cropButton(page).click();
        await expect.poll(() => maxIndex(page)).toBe(173);
        expect(await thumbValues(page)).toEqual([0, 173]);
        await page.keyboard.press('Control+z');
        await expect.poll(() => maxIndex(page)).toBe(183);
        expect(errors).toEqual([]);
        await page.context().close();
    });

    it('splits at a marker shown from its zoom on, in one step, and leaves no marker behind', async () => {
        const { page, errors } = await openWithTrack();
        // A split marker on an inner anchor: hovering it points, a click splits there into two files.
        const file = parseGPX(text);
        updateAnchorPoints(file);
        const points = file.trk[0].trkseg[0].trkpt;
        const index = points.findIndex(
            (point, i) => i > 40 && i < points.length - 40 && point.anchor && point.anchorZoom! >= 13,
        );
        expect(index).toBeGreaterThan(0);
        const anchor = points[index];
        const zoom = anchor.anchorZoom!;
        // Below its zoom the marker is not drawn: the line's own scissors cursor shows there.
        let centre = await centreMap(page, zoom - 2, anchor.getLatitude(), anchor.getLongitude());
        await expect.poll(() => cursorAt(page, centre)).toContain('url(');
        centre = await centreMap(page, zoom + 0.5, anchor.getLatitude(), anchor.getLongitude());
        await expect.poll(() => cursorAt(page, centre)).toBe('pointer');
        await page.screenshot({ path: screenshots + 'scissors-markers.png' });
        await page.mouse.click(centre.x, centre.y);
        const halves = [Math.min(index + 1, 184 - index), Math.max(index + 1, 184 - index)];
        await expect.poll(() => exportedPointCounts(page)).toEqual(halves);
        await page.keyboard.press('Control+z');
        await expect.poll(() => exportedPointCounts(page)).toEqual([184]);

        // Once the panel is closed the markers are gone: the same place selects, it does not split.
        await openTool(page, 2, '[data-scissors-panel]');
        await expect.poll(() => cursorAt(page, centre)).toBe('pointer');
        await page.keyboard.press('Escape');
        await expect.poll(() => page.locator('[data-scissors-panel]').count()).toBe(0);
        await page.mouse.click(centre.x, centre.y);
        expect(await exportedPointCounts(page)).toEqual([184]);
        expect(errors).toEqual([]);
        await page.context().close();
    });

    const closings: [string, (page: Page) => Promise<void>][] = [
        ['Escape', (page) => page.keyboard.press('Escape')],
        // Pressed from the keyboard, so the pointer stays where it is.
        [
            'the close button',
            (page) => page.locator('[data-tool-panel] header button[aria-label="Close"]').press('Enter'),
        ],
    ];
    it.each(closings)(
        'gives back the line pointer once closed with %s while the pointer rests on the track',
        async (_, close) => {
            const { page, errors } = await openWithTrack();
            // Below every marker's zoom, over the selected line: the scissors.
            const point = parseGPX(text).trk[0].trkseg[0].trkpt[90];
            const centre = await centreMap(page, 11, point.getLatitude(), point.getLongitude());
            await expect.poll(() => cursorAt(page, centre)).toContain('url(');

            await close(page);
            await expect.poll(() => page.locator('[data-scissors-panel]').count()).toBe(0);
            await expect
                .poll(() =>
                    page.locator('#map canvas').evaluate((canvas) => (canvas as HTMLCanvasElement).style.cursor),
                )
                .toBe('pointer');
            expect(errors).toEqual([]);
            await page.context().close();
        },
    );
});
