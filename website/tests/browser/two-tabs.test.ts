// Two tabs of the editor on one profile share one database: opening and duplicating files in both at the
// same moment, round after round, must lose no file, and each tab must show the other's files.
import type { Page } from 'playwright-core';
import { describe, expect, inject, it } from 'vitest';
import { screenshots, useBrowser } from './bed';
import { dropFiles, type GPXText } from './editor-page';

const bed = useBrowser();
const ROUNDS = 6;

function track(name: string, offset: number): GPXText {
    const points = [0, 1, 2]
        .map((k) => `<trkpt lat="${(46 + offset * 0.01 + k * 0.001).toFixed(4)}" lon="14.5"></trkpt>`)
        .join('');
    return {
        name: `${name}.gpx`,
        text: `<?xml version="1.0" encoding="UTF-8"?><gpx version="1.1" creator="test" xmlns="http://www.topografix.com/GPX/1/1"><metadata><name>${name}</name></metadata><trk><trkseg>${points}</trkseg></trk></gpx>`,
    };
}

/** The names of the stored files, read from the page's own database. */
function storedNames(page: Page): Promise<string[]> {
    return page.evaluate(
        () =>
            new Promise<string[]>((resolve, reject) => {
                const request = indexedDB.open('Database');
                request.onerror = () => reject(request.error);
                request.onsuccess = () => {
                    const database = request.result;
                    const files = database.transaction('files').objectStore('files').getAll();
                    files.onsuccess = () => {
                        resolve(
                            files.result.map((record: { metadata?: { name?: string } }) => record.metadata?.name ?? ''),
                        );
                        database.close();
                    };
                };
            }),
    );
}

const shownFiles = (page: Page) =>
    page
        .locator('[data-item]')
        .evaluateAll((items) => items.filter((item) => /^gpx-\d+$/.test(item.getAttribute('data-item')!)).length);

describe('two tabs on one database', () => {
    it('opening and duplicating at once in both, round after round, loses nothing', async () => {
        const context = await bed.browser.newContext({
            baseURL: inject('siteUrl'),
            viewport: { width: 1280, height: 800 },
        });
        const tabs = [await context.newPage(), await context.newPage()];
        const errors: string[] = [];
        for (const tab of tabs) tab.on('pageerror', (error) => errors.push(error.message));
        for (const tab of tabs) {
            await tab.goto('/app');
            await tab.locator('[data-page="editor"] header').waitFor();
        }
        const expected: string[] = [];
        for (let round = 0; round < ROUNDS; round++) {
            const files = ['a', 'b'].map((tab, k) => track(`${tab}${round}`, round * 2 + k));
            await Promise.all(tabs.map((tab, k) => dropFiles(tab, [files[k]])));
            expected.push(`a${round}`, `b${round}`);
            await expect
                .poll(async () => (await storedNames(tabs[0])).length, { timeout: 20_000 })
                .toBe(expected.length);
            // Each tab shows every file and has its own one selected; both duplicate it at the same moment.
            for (const tab of tabs) {
                await expect.poll(() => shownFiles(tab), { timeout: 20_000 }).toBe(expected.length);
                await expect.poll(() => tab.locator('[data-selected="true"]').count()).toBe(1);
            }
            await Promise.all(tabs.map((tab) => tab.keyboard.press('Control+d')));
            expected.push(`a${round}`, `b${round}`);
            await expect
                .poll(async () => (await storedNames(tabs[0])).length, { timeout: 20_000 })
                .toBe(expected.length);
        }
        expect((await storedNames(tabs[1])).sort()).toEqual(expected.sort());
        for (const tab of tabs) await expect.poll(() => shownFiles(tab), { timeout: 20_000 }).toBe(expected.length);
        await tabs[1].screenshot({ path: `${screenshots}two-tabs.png` });
        expect(errors).toEqual([]);
        await context.close();
    }, 300_000);
});
