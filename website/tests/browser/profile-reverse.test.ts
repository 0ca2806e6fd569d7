import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { parseGPX } from 'gpx';
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { fixturesDir } from '../../../gpx/test/fixtures';
import { screenshots, useBrowser } from './bed';
import { dropFiles, exportedText, openEditorWith, openTool } from './editor-page';

// A sports-tracking export that writes each position twice, the second copy without elevation.
const bed = useBrowser();
const text = readFileSync(join(fixturesDir, 'gpx-exports/doubled-positions.gpx'), 'utf8');
const elevations = parseGPX(text)
    .getTrackPoints()
    .flatMap((point) => (point.ele === undefined ? [] : [point.ele]));
const reversed = [...elevations].reverse();

/** The elevations the profile draws, in its order. */
const drawn = (page: Page): Promise<(number | null)[]> =>
    page
        .locator('[data-testid=elevation-profile] canvas')
        .last()
        .evaluate(
            (canvas) =>
                (canvas as any).profileChart?._chart?.data.datasets[0]?.data.map((p: { y: number | null }) => p.y) ??
                [],
        );

/** The climb and descent the statistics panel shows, in metres. */
const climbs = async (page: Page): Promise<number[]> =>
    ((await page.locator('[data-chip=elevation]').innerText()).match(/\d+/g) ?? []).map(Number);

describe('the profile of a position written twice, one copy without elevation', () => {
    it('draws every elevation before and after Reverse, after a reload and from the exported file', async () => {
        const page = await openEditorWith(bed.browser, [{ name: 'doubled-positions.gpx', text }]);
        const errors: string[] = [];
        page.on('pageerror', (error) => errors.push(error.message));
        await expect.poll(() => drawn(page)).toEqual(elevations);
        const [gain, loss] = await climbs(page);
        expect(gain).toBeGreaterThan(loss);

        await openTool(page, 0, '[data-routing-panel]');
        await page.locator('[data-routing-panel] button', { hasText: 'Reverse' }).click();
        await expect.poll(() => drawn(page)).toEqual(reversed);
        await expect.poll(() => climbs(page)).toEqual([loss, gain]);
        await page.screenshot({ path: `${screenshots}profile-reversed.png` });

        await page.reload();
        await page.locator('[data-page="editor"] header').waitFor();
        await expect.poll(() => drawn(page)).toEqual(reversed);
        expect(await climbs(page)).toEqual([loss, gain]);

        // The export keeps both copies of each position; opened again, it draws the same profile.
        const exported = await exportedText(page);
        expect(parseGPX(exported).getNumberOfTrackPoints()).toBe(2 * elevations.length);
        await dropFiles(page, [{ name: 'reversed.gpx', text: exported }]);
        await expect.poll(() => page.locator('[data-id]').count()).toBe(2);
        await expect.poll(() => page.locator('.sortable-selected[data-id]').getAttribute('data-id')).toBe('gpx-1');
        await expect.poll(() => drawn(page)).toEqual(reversed);
        expect(await climbs(page)).toEqual([loss, gain]);
        expect(errors).toEqual([]);
        await page.context().close();
    });
});
