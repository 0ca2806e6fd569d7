import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { screenshots, useBrowser } from './bed';
import { openEditorWith, openTool, realFile } from './editor-page';

const bed = useBrowser();

const openTooltips = (page: Page) => page.locator('[data-slot=tooltip-content]').allInnerTexts();
const railButton = (page: Page, tool: number) => page.locator(`[data-tool-button="${tool}"]`);
const focusedTool = (page: Page) =>
    page.evaluate(() => document.activeElement?.getAttribute('data-tool-button') ?? null);
const focusedText = (page: Page) => page.evaluate(() => document.activeElement?.textContent?.trim() ?? '');
const focusedLabel = (page: Page) => page.evaluate(() => document.activeElement?.getAttribute('aria-label') ?? null);
const metadataPopover = (page: Page) => page.locator('[role=dialog][aria-label="Info..."]');

/** Lets the page render what the last focus change opened. */
const settle = (page: Page) =>
    page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));

/** The editor with a track, the scissors opened from the rail (its button keeps the focus) and the pointer on the map. */
async function withToolOpen(): Promise<Page> {
    const page = await openEditorWith(bed.browser, [realFile('Mojstrovka.gpx')]);
    // The export shortcut does nothing until the file is open.
    await page.locator('[data-item="gpx-0"]').waitFor();
    await openTool(page, 2, '[data-scissors-panel]');
    expect(await focusedTool(page)).toBe('2');
    return page;
}

describe('tool rail tooltips', () => {
    // Each way ends with the focus handed back to the rail button, far from the pointer.
    const ways: [string, (page: Page) => Promise<void>][] = [
        [
            'a menu item chosen with the mouse opens a popover',
            async (page) => {
                await page.locator('header [aria-label="Edit"]').click();
                await page.getByRole('menuitem', { name: 'Info...' }).click();
                await metadataPopover(page).waitFor();
            },
        ],
        [
            'a menu item chosen with the keyboard opens a popover',
            async (page) => {
                await page.locator('header [aria-label="Edit"]').click();
                await page.getByRole('menuitem', { name: 'Info...' }).waitFor();
                for (let step = 0; step < 10 && !(await focusedText(page)).startsWith('Info...'); step++)
                    await page.keyboard.press('ArrowDown');
                expect(await focusedText(page)).toMatch(/^Info\.\.\./);
                await page.keyboard.press('Enter');
                await metadataPopover(page).waitFor();
            },
        ],
        [
            'a dialog opened by its shortcut is closed with Escape',
            async (page) => {
                await page.keyboard.press('Control+Shift+S');
                await page.locator('[data-export-dialog]').waitFor();
                await page.keyboard.press('Escape');
                await expect.poll(() => page.locator('[data-export-dialog]').count()).toBe(0);
            },
        ],
    ];
    it.each(ways)('stay closed when %s', async (_, act) => {
        const page = await withToolOpen();
        await act(page);
        await expect.poll(() => focusedTool(page)).toBe('2');
        await settle(page);
        expect(await openTooltips(page)).toEqual([]);
        await page.context().close();
    });

    it('show the label of the button under the pointer, one button after another', async () => {
        const page = await withToolOpen();
        for (const tool of [0, 3, 1]) {
            await railButton(page, tool).hover();
            await expect
                .poll(() => openTooltips(page))
                .toEqual([await railButton(page, tool).getAttribute('aria-label')]);
        }
        await page.mouse.move(700, 400);
        await expect.poll(() => openTooltips(page)).toEqual([]);
        await page.context().close();
    });

    it('follow the Tab key and close when a key acts', async () => {
        const page = await withToolOpen();
        await page.keyboard.press('Tab');
        await expect.poll(() => openTooltips(page)).toEqual([await focusedLabel(page)]);
        await page.keyboard.press('Shift+Tab');
        await expect.poll(() => openTooltips(page)).toEqual([await railButton(page, 2).getAttribute('aria-label')]);
        // The shortcut opens a popover beside the panel: the tooltip does not stay over it.
        await page.keyboard.press('Control+i');
        await metadataPopover(page).waitFor();
        await expect.poll(() => openTooltips(page)).toEqual([]);
        await page.context().close();
    });

    it('the info popover opens above an open tool panel', async () => {
        const page = await withToolOpen();
        await page.keyboard.press('Control+i');
        await metadataPopover(page).waitFor();
        // Each field and the Save button take a click at their middle: nothing lies over them.
        const onTop = () =>
            metadataPopover(page).evaluate((popover) =>
                [...popover.querySelectorAll('input, textarea, button')].map((control) => {
                    const box = control.getBoundingClientRect();
                    const hit = document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2);
                    return hit !== null && popover.contains(hit);
                }),
            );
        await expect.poll(onTop).toEqual([true, true, true]);
        await page.locator('[data-scissors-panel]').waitFor();
        await page.screenshot({ path: `${screenshots}info-over-tool-panel.png` });
        await page.context().close();
    });
});
