import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { screenshots, useBrowser } from './bed';
import { dropFiles, openEditorWith, openTool, realFile } from './editor-page';

const bed = useBrowser();

const STAGES = 10;
const COMPARE = 11;
const MY_TRACKS = 12;

const flags = (page: Page) => page.locator('[data-map-label]').allInnerTexts();
const openFiles = (page: Page) =>
    page.locator('[data-item^="gpx-"]:not([data-item*="-track"]):not([data-item*="-waypoint"])');

/** The editor with the files open, the first selected, and page errors collected. */
async function editorWith(names: string[]): Promise<{ page: Page; errors: string[] }> {
    const page = await openEditorWith(bed.browser, names.map(realFile));
    const errors: string[] = [];
    page.on('pageerror', (error) => errors.push(error.message));
    await page.locator(`[data-item="gpx-${names.length - 1}"]`).waitFor();
    return { page, errors };
}

describe('stage planner', () => {
    it('flags stage ends on the map, moves a stop, cuts the route into files in one undo step, and clears its flags when closed', async () => {
        const { page, errors } = await editorWith(['Mojstrovka.gpx']);
        await openTool(page, STAGES, '[data-stages-panel]');
        const rows = page.locator('[data-stage-row]');
        await expect.poll(() => rows.count()).toBe(3);
        await expect.poll(() => flags(page)).toEqual(['🚩 Stage 1', '🚩 Stage 2']);
        await page.screenshot({ path: screenshots + 'planner-stages-days.png' });

        // A speed the travel model cannot use stays in the field only: the times keep the last good one.
        const times = () => page.locator('[data-stage-row] td:nth-child(4)').allInnerTexts();
        const before = await times();
        const speed = page.locator('[data-pace-field="speed"]');
        for (const typed of ['0', '', '-3']) {
            await speed.fill(typed);
            expect(await speed.inputValue()).toBe(typed);
            expect(await times()).toEqual(before);
        }
        await speed.fill('10');
        await expect.poll(times).not.toEqual(before);
        expect((await times()).join(' ')).toMatch(/^(\d+h\d\d ?)+$/);

        // Stages of at most 1 km on this 2.7 km route.
        await page.locator('[data-stage-mode]').selectOption('km');
        await page.locator('[data-stage-value]').fill('1');
        const stageKms = async () =>
            (await page.locator('[data-stage-row] td:nth-child(2)').allInnerTexts()).map(Number);
        await expect.poll(async () => Math.max(...(await stageKms()))).toBeLessThanOrEqual(1);
        const count = await rows.count();
        expect(count).toBeGreaterThan(2);
        await expect.poll(async () => (await flags(page)).length).toBe(count - 1);

        // Moving the first stop back to 0.5 km: the later stages follow from there.
        const firstEnd = page.locator('[data-stage-end="1"]');
        await firstEnd.fill('0.5');
        await firstEnd.press('Enter');
        await page.locator('[data-stage-reset]').waitFor();
        await expect.poll(() => firstEnd.inputValue()).toMatch(/^0\.[5-9]$/);
        // Both buttons under the table stay inside the panel.
        const outside = await page.locator('[data-stages-panel]').evaluate((panel) => {
            const edge = panel.getBoundingClientRect().right;
            return [...panel.querySelectorAll('[data-stage-reset], [data-stage-create]')]
                .map((button) => button.getBoundingClientRect().right - edge)
                .filter((past) => past > 0);
        });
        expect(outside).toEqual([]);
        await page.screenshot({ path: screenshots + 'planner-stages-moved.png' });

        // One whole file is selected: one file per stage, and one undo removes them all.
        const stageCount = await rows.count();
        await page.locator('[data-stage-create]').click();
        await expect.poll(() => openFiles(page).count()).toBe(1 + stageCount);
        await expect.poll(() => page.locator('[data-item="gpx-1"]').innerText()).toContain('Mojstrovka · Stage 1');
        await page.screenshot({ path: screenshots + 'planner-stages-files.png' });
        await page.keyboard.press('Control+z');
        await expect.poll(() => openFiles(page).count()).toBe(1);

        await page.locator(`[data-tool-button="${STAGES}"]`).click();
        await expect.poll(() => page.locator('[data-stages-panel]').count()).toBe(0);
        expect(await flags(page)).toEqual([]);
        expect(errors).toEqual([]);
        await page.context().close();
    });
});

describe('route comparison', () => {
    it('compares two real files; Escape and a click outside close the dialog, not the panel', async () => {
        const { page, errors } = await editorWith(['cerknicko-jezero.gpx']);
        await openTool(page, COMPARE, '[data-compare-panel]');
        const open = page.locator('[data-compare-open]');
        expect(await open.isDisabled()).toBe(true);
        expect(await page.locator('[data-compare-panel] [data-help-note]').innerText()).toContain(
            'Open at least two routes',
        );
        await dropFiles(page, [realFile('cerknicko-jezero-without-elevations.gpx')]);
        await expect.poll(() => open.isDisabled()).toBe(false);

        await open.click();
        const dialog = page.locator('[data-compare-dialog]');
        await dialog.waitFor();
        const table = await page
            .locator('[data-compare-row]')
            .evaluateAll((rows) =>
                rows.map((row) => [...row.querySelectorAll('td')].map((cell) => cell.textContent!.trim())),
            );
        expect(table).toHaveLength(2);
        expect(table[0][1]).toBe(table[1][1]);
        expect(table[0][4]).toMatch(/^\d+ m$/);
        expect(table[1].slice(4, 7)).toEqual(['–', '–', '0 %']);
        // The same ride with and without elevations: each runs along the other all the way.
        expect(await page.locator('[data-overlap-cell]').allInnerTexts()).toEqual(['100 %', '100 %']);
        // Only the file with elevations draws a profile.
        expect(await page.locator('[data-compare-chart] polyline').count()).toBe(1);
        await page.screenshot({ path: screenshots + 'planner-compare.png' });

        await page.keyboard.press('Escape');
        await expect.poll(() => dialog.count()).toBe(0);
        expect(await page.locator('[data-compare-panel]').count()).toBe(1);

        await open.click();
        await dialog.waitFor();
        await page.mouse.click(8, 790);
        await expect.poll(() => dialog.count()).toBe(0);
        expect(await page.locator('[data-compare-panel]').count()).toBe(1);
        expect(errors).toEqual([]);
        await page.context().close();
    });
});

describe('my tracks', () => {
    it('sums the open files by year and follows a file being closed', async () => {
        const { page, errors } = await editorWith(['Mojstrovka.gpx', 'cerknicko-jezero.gpx']);
        await openTool(page, MY_TRACKS, '[data-my-tracks-panel]');
        const years = () => page.locator('[data-year-row] td:first-child').allInnerTexts();
        await expect.poll(years).toHaveLength(3);
        // Mojstrovka's points carry 1901 times, Cerknica's 2010 ones: newest first, then the total.
        expect(await years()).toEqual(['2010', '1901', 'Total']);
        expect(await page.locator('[data-year-row="Total"] td:nth-child(2)').innerText()).toBe('2');
        await page.screenshot({ path: screenshots + 'planner-my-tracks.png' });

        // Closing the selected file (the first one) takes its year away; closing all leaves the empty note.
        await page.keyboard.press('Control+Delete');
        await expect.poll(years).toEqual(['2010', 'Total']);
        await page.keyboard.press('Control+Shift+Delete');
        await page.locator('[data-my-tracks-empty]').waitFor();
        expect(errors).toEqual([]);
        await page.context().close();
    });
});
