import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { screenshots, useBrowser } from './bed';
import { openEditorWith, realFile } from './editor-page';

// The file bar under the map stays within reach while a tool's panel is open, at every window size.
const bed = useBrowser();

const ROUTING = 0;
const MERGE = 4;
const STAGES = 10;

const files = [realFile('Mojstrovka.gpx'), realFile('korita-zbevnica.gpx'), realFile('cerknicko-jezero.gpx')];

/** The ids of the files marked as selected in the file bar. */
const selectedFiles = (page: Page) =>
    page.evaluate(() =>
        [...document.querySelectorAll('.sortable-selected[data-id]')].map(
            (element) => (element as HTMLElement).dataset.id,
        ),
    );

/** Whether a pointer at the middle of the file's entry would reach the entry itself. */
const reachable = (page: Page, id: string) =>
    page.locator(`.map-area [data-id="${id}"]`).evaluate((entry) => {
        const box = entry.getBoundingClientRect();
        const hit = document.elementFromPoint(box.x + box.width / 2, box.y + box.height / 2);
        return hit !== null && entry.contains(hit);
    });

async function openPanel(page: Page, tool: number, narrow: boolean): Promise<void> {
    if (narrow) {
        await page.locator('[data-more-tools]').click();
        await page.locator(`[data-tools-sheet] [data-mobile-tool="${tool}"]`).click();
    } else {
        await page.locator(`[data-tool-button="${tool}"]`).click();
    }
    await page.locator(`[data-tool-panel="${tool}"]`).waitFor();
}

describe('the file bar with a tool panel open', () => {
    it.each([
        ['a wide window', 1280, 800, ROUTING],
        ['a small window', 800, 560, STAGES],
        ['a narrow window', 400, 800, STAGES],
        ['a narrow window', 400, 800, ROUTING],
    ])('in %s (%i × %i), tool %i: every file can be clicked', async (_kind, width, height, tool) => {
        const page = await openEditorWith(bed.browser, files, { viewport: { width, height } });
        await expect.poll(() => page.locator('.map-area [data-id]').count()).toBe(files.length);
        // Opening selects the first file: the clicks come after it.
        await expect.poll(() => selectedFiles(page)).toEqual(['gpx-0']);
        await openPanel(page, tool, width < 640);
        for (const id of ['gpx-0', 'gpx-1', 'gpx-2']) {
            // The tools sheet of a narrow window may still be sliding away over the bar.
            await expect.poll(() => reachable(page, id), { message: id }).toBe(true);
            await page.locator(`.map-area [data-id="${id}"]`).click();
            await expect.poll(() => selectedFiles(page)).toEqual([id]);
        }
        expect(await page.locator(`[data-tool-panel="${tool}"]`).count()).toBe(1);
        await page.screenshot({ path: `${screenshots}file-bar-${width}x${height}-tool-${tool}.png` });
        await page.context().close();
    });

    it('lets the merge panel gather files by Ctrl-clicking them, as it asks', async () => {
        const page = await openEditorWith(bed.browser, files);
        await expect.poll(() => page.locator('.map-area [data-id]').count()).toBe(files.length);
        // Opening selects the first file: the clicks come after it.
        await expect.poll(() => selectedFiles(page)).toEqual(['gpx-0']);
        await openPanel(page, MERGE, false);
        await page.locator('.map-area [data-id="gpx-1"]').click();
        await expect.poll(() => selectedFiles(page)).toEqual(['gpx-1']);
        await page.locator('.map-area [data-id="gpx-2"]').click({ modifiers: ['Control'] });
        await expect.poll(async () => (await selectedFiles(page)).sort()).toEqual(['gpx-1', 'gpx-2']);
        await page.screenshot({ path: `${screenshots}file-bar-merge.png` });
        await page.context().close();
    });
});
