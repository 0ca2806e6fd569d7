import { describe, expect, it } from 'vitest';
import { screenshots, useBrowser } from './bed';
import { openEditorWith } from './editor-page';

// Tool numbers as the editor's tool enumeration gives them.
const ROUTING = 0;
const SCISSORS = 2;

const bed = useBrowser();

describe('the tool bar of narrow screens', () => {
    it('toggles primary tools, and offers every tool in the "More" sheet', async () => {
        const page = await openEditorWith(bed.browser, [], { viewport: { width: 400, height: 800 } });
        const bar = page.locator('[data-mobile-toolbar]');
        await bar.waitFor();
        expect(await page.locator('[data-tool-rail]').isVisible()).toBe(false);
        const panel = page.locator('[data-tool-panel]');

        await bar.locator(`[data-mobile-tool="${ROUTING}"]`).click();
        await expect.poll(() => panel.getAttribute('data-tool-panel')).toBe(String(ROUTING));
        await bar.locator(`[data-mobile-tool="${ROUTING}"]`).click();
        await expect.poll(() => panel.count()).toBe(0);

        const more = bar.locator('[data-more-tools]');
        expect(await more.innerText()).toContain('More');
        await more.click();
        const sheet = page.locator('[data-tools-sheet]');
        await sheet.waitFor();
        expect(await sheet.locator('h3').allInnerTexts()).toEqual(['EDIT', 'PLAN']);
        await page.screenshot({ path: screenshots + 'mobile-tools-sheet.png' });
        await sheet.locator(`[data-mobile-tool="${SCISSORS}"]`).click();
        await expect.poll(() => sheet.count()).toBe(0);
        await expect.poll(() => panel.getAttribute('data-tool-panel')).toBe(String(SCISSORS));
        // A tool that is not primary shows on the "More" button while it is open.
        expect(await more.innerText()).toContain('Crop or split');
        expect(await more.getAttribute('class')).toContain('open');

        // Choosing the open tool from the sheet closes it; the backdrop closes the sheet alone.
        await more.click();
        await sheet.locator(`[data-mobile-tool="${SCISSORS}"]`).click();
        await expect.poll(() => panel.count()).toBe(0);
        await more.click();
        await sheet.waitFor();
        await page.mouse.click(200, 20);
        await expect.poll(() => sheet.count()).toBe(0);
        await page.context().close();
    });

    it('is absent on wide screens, where the rail holds the tools', async () => {
        const page = await openEditorWith(bed.browser, []);
        await page.locator('[data-tool-rail]').waitFor();
        expect(await page.locator('[data-mobile-toolbar]').isVisible()).toBe(false);
        await page.context().close();
    });
});
