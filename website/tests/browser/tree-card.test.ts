import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { screenshots, useBrowser } from './bed';
import { dropFilesAndWaitForFit, openEditorWith, realFile } from './editor-page';

const bed = useBrowser();

const tree = (page: Page) => page.locator('[data-file-tree]');
const row = (page: Page, id: string) => tree(page).locator(`[data-item="${id}"]`);
const card = (page: Page) => page.locator('.maplibregl-popup [data-map-popup]');

/** Opens a tree node by its chevron, as a user does. */
async function expand(page: Page, id: string): Promise<void> {
    await tree(page)
        .locator(`[data-tree-node]:has(> div:first-child [data-item="${id}"]) > div:first-child > [data-chevron]`)
        .click();
}

/** The editor with a real file of seven points of interest, its point list open in the file tree. */
async function editorWithPoints(): Promise<Page> {
    const page = await openEditorWith(bed.browser, []);
    await dropFilesAndWaitForFit(page, [realFile('cerknicko-jezero.gpx')]);
    await page.keyboard.press('Control+l');
    await row(page, 'gpx-0').waitFor();
    await expand(page, 'gpx-0');
    await expand(page, 'gpx-0-waypoints');
    await row(page, 'gpx-0-waypoint-6').waitFor();
    return page;
}

describe('points of interest in the file tree', () => {
    it('show their card while their row is hovered, one after another, and none once the pointer leaves', async () => {
        const page = await editorWithPoints();
        await row(page, 'gpx-0-waypoint-1').hover();
        await expect.poll(() => card(page).innerText()).toContain('BACK T TH');
        await page.screenshot({ path: screenshots + 'tree-card.png' });

        await row(page, 'gpx-0-waypoint-2').hover();
        await expect.poll(() => card(page).innerText()).toContain('BIRDS NEST');
        expect(await card(page).count()).toBe(1);
        expect(await card(page).innerText()).not.toContain('BACK T TH');

        // Leaving for a row that is not a point of interest closes the card.
        await row(page, 'gpx-0-track-0').hover();
        await expect.poll(() => card(page).count()).toBe(0);
        await page.context().close();
    });

    it('shows no card for a hidden point', async () => {
        const page = await editorWithPoints();
        await row(page, 'gpx-0-waypoint-3').click({ button: 'right' });
        await page.getByRole('menuitem', { name: 'Hide' }).click();
        await expect.poll(() => row(page, 'gpx-0-waypoint-3').locator('svg.lucide-eye-off').count()).toBe(1);

        await row(page, 'gpx-0-waypoint-3').hover();
        // The row answers hover (it is lit), yet no card comes.
        await page.waitForTimeout(500);
        expect(await card(page).count()).toBe(0);
        // Its visible neighbour still has its card.
        await row(page, 'gpx-0-waypoint-4').hover();
        await expect.poll(() => card(page).innerText()).toContain('RAKOV12');
        await page.context().close();
    });
});
