import type { GPXFile } from 'gpx';
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { screenshots, useBrowser } from './bed';
import { dropFilesAndWaitForFit, exportedDocument, openEditorWith, openTool, realFile } from './editor-page';

const bed = useBrowser();

/** The editor with one real track open (and selected), the waypoint tool open. */
async function editorWithTrack(): Promise<Page> {
    const page = await openEditorWith(bed.browser, []);
    await page.locator('#map canvas').waitFor();
    await openTool(page, 1, '[data-waypoint-panel]');
    // Nothing selected, no point chosen: the form is disabled and asks for a file.
    expect(await page.locator('#name').isDisabled()).toBe(true);
    expect(await page.locator('[data-waypoint-save]').isDisabled()).toBe(true);
    expect(await page.locator('[data-waypoint-panel] [data-help-note]').innerText()).toContain(
        'Select a file to create or edit points of interest.',
    );
    await dropFilesAndWaitForFit(page, [realFile('around-visnjan-with-car.gpx')]);
    // The loaded file is selected, which enables the form.
    await expect.poll(() => page.locator('#name').isEnabled()).toBe(true);
    return page;
}

/** The open file as the export writes it, the tool opened again. */
async function exported(page: Page): Promise<GPXFile> {
    const document = await exportedDocument(page);
    await openTool(page, 1, '[data-waypoint-panel]');
    return document;
}

const waypointNames = async (page: Page) => (await exported(page)).wpt.map((waypoint) => waypoint.name);

/** A place on the map right of the panel, where the pointer lands on the map itself. */
const spot = { x: 1000, y: 300 };
const moved = { x: 1100, y: 420 };

async function fill(page: Page, fields: Record<string, string>): Promise<void> {
    for (const [id, value] of Object.entries(fields)) await page.locator(`#${id}`).fill(value);
}

describe('waypoint tool', () => {
    it('refuses coordinates off the globe and an untouched form, and creates nothing then', async () => {
        const page = await editorWithTrack();
        await page.locator('[data-waypoint-save]').click();
        await expect
            .poll(() => page.locator('[data-waypoint-refusal]').getAttribute('data-waypoint-refusal'))
            .toBe('no_position');
        for (const [latitude, longitude] of [
            ['91', '10'],
            ['45', '-181'],
        ]) {
            await fill(page, { name: 'Nowhere', latitude, longitude });
            await page.locator('[data-waypoint-save]').click();
            await expect
                .poll(() => page.locator('[data-waypoint-refusal]').getAttribute('data-waypoint-refusal'))
                .toBe('invalid_coordinates');
        }
        expect(await page.locator('[data-waypoint-refusal]').innerText()).toContain('between -90 and 90');
        // The refused form is kept for correction.
        expect(await page.locator('#name').inputValue()).toBe('Nowhere');
        expect(await waypointNames(page)).toEqual([]);
        await page.context().close();
    });

    it('leaves undo and redo to the field being typed in: the last document change stays', async () => {
        const page = await editorWithTrack();
        await page.mouse.click(spot.x, spot.y);
        await page.locator('[data-waypoint-preview]').waitFor();
        await fill(page, { name: 'Spring' });
        await page.locator('[data-waypoint-save]').click();
        await expect.poll(() => page.locator('#name').inputValue()).toBe('');
        // The document's last change is the new point; now type in the name field and undo there.
        await page.locator('#name').click();
        await page.keyboard.type('Well');
        await page.keyboard.press('Control+z');
        await page.keyboard.press('Control+Shift+z');
        await page.keyboard.press('Control+y');
        await page.keyboard.press('Control+z');
        await page.waitForTimeout(1000);
        expect(await waypointNames(page)).toEqual(['Spring']);
        await page.context().close();
    });

    it('creates a point where the map is clicked, edits it, shows its link only when it is a web address, and deletes it', async () => {
        const page = await editorWithTrack();
        await page.mouse.click(spot.x, spot.y);
        await expect.poll(() => page.locator('#latitude').inputValue()).toMatch(/^\d+\.\d{6}$/);
        expect(await page.locator('#longitude').inputValue()).toMatch(/^\d+\.\d{6}$/);
        await page.locator('[data-waypoint-preview]').waitFor();
        await fill(page, { name: 'Spring', description: 'Cold water', link: 'javascript:alert(document.cookie)' });
        await page.locator('[data-symbol-select]').click();
        await page.getByRole('option', { name: 'Water', exact: true }).click();
        await page.screenshot({ path: screenshots + 'waypoint-tool-create.png' });
        await page.locator('[data-waypoint-save]').click();
        // After the save the form is empty and the preview pin is gone.
        await expect.poll(() => page.locator('#name').inputValue()).toBe('');
        expect(await page.locator('[data-waypoint-preview]').count()).toBe(0);

        // The saved point reaches the export once its step is stored.
        let document = await exported(page);
        await expect.poll(async () => (document = await exported(page)).wpt.length).toBe(1);
        expect(document.wpt.map(({ name, desc, cmt, sym }) => ({ name, desc, cmt, sym }))).toEqual([
            { name: 'Spring', desc: 'Cold water', cmt: 'Cold water', sym: 'Drinking Water' },
        ]);
        // The link is kept as typed, but the popup never makes it a link.
        expect(document.wpt[0].link?.attributes?.href).toBe('javascript:alert(document.cookie)');
        const popupTitle = page.locator('.maplibregl-popup').getByText('Spring');
        await expect
            .poll(async () => {
                // Enter the pin afresh each round: a pointer resting on it sends no new events.
                await page.mouse.move(spot.x + 40, spot.y + 40);
                await page.mouse.move(spot.x, spot.y - 12);
                return popupTitle.count();
            })
            .toBeGreaterThan(0);
        expect(await page.locator('.maplibregl-popup a[href]').count()).toBe(0);

        // Click the point: the form shows it. A map click then moves only the form's coordinates (no preview
        // pin); a new name, a web link and the new place are saved into it.
        await page.mouse.click(spot.x, spot.y - 12);
        await expect.poll(() => page.locator('#name').inputValue()).toBe('Spring');
        expect(await page.locator('#description').inputValue()).toBe('Cold water');
        expect(await page.locator('[data-waypoint-save]').innerText()).toContain('Save');
        const longitude = await page.locator('#longitude').inputValue();
        await page.mouse.click(moved.x, moved.y);
        await expect.poll(() => page.locator('#longitude').inputValue()).not.toBe(longitude);
        expect(await page.locator('[data-waypoint-preview]').count()).toBe(0);
        expect(await page.locator('#name').inputValue()).toBe('Spring');
        await fill(page, { name: 'Fountain', link: 'https://example.org/fountain' });
        await page.locator('[data-waypoint-save]').click();
        await expect.poll(() => page.locator('[data-waypoint-save]').innerText()).toContain('Create point of interest');
        document = await exported(page);
        expect(document.wpt.map((waypoint) => [waypoint.name, waypoint.link?.attributes?.href, waypoint.sym])).toEqual([
            ['Fountain', 'https://example.org/fountain', 'Drinking Water'],
        ]);
        expect(document.wpt[0].getLongitude()).toBeGreaterThan(Number(longitude));
        await expect
            .poll(async () => {
                await page.mouse.move(moved.x + 40, moved.y + 40);
                await page.mouse.move(moved.x, moved.y - 12);
                return page.locator('.maplibregl-popup a[href="https://example.org/fountain"]').count();
            })
            .toBe(1);
        expect(
            await page.locator('.maplibregl-popup a[href="https://example.org/fountain"]').getAttribute('rel'),
        ).toContain('noopener');

        // Shift + click deletes it, as one step that undo brings back.
        await page.keyboard.down('Shift');
        await page.mouse.click(moved.x, moved.y - 12);
        await page.keyboard.up('Shift');
        // The step is stored after the click: the export is asked again until it has been.
        await expect.poll(() => waypointNames(page)).toEqual([]);
        await page.keyboard.press('Control+z');
        await expect.poll(() => waypointNames(page)).toEqual(['Fountain']);
        await page.context().close();
    });
});
