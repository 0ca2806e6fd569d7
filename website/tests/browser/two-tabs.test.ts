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

interface StoredRecord {
    metadata?: { name?: string };
    _data?: { hidden?: boolean };
}

/** The stored file records, read from the page's own database. */
function storedRecords(page: Page): Promise<StoredRecord[]> {
    return page.evaluate(
        () =>
            new Promise<StoredRecord[]>((resolve, reject) => {
                const request = indexedDB.open('Database');
                request.onerror = () => reject(request.error);
                request.onsuccess = () => {
                    const database = request.result;
                    const files = database.transaction('files').objectStore('files').getAll();
                    files.onsuccess = () => {
                        resolve(files.result);
                        database.close();
                    };
                };
            }),
    );
}

const storedNames = async (page: Page) => (await storedRecords(page)).map((record) => record.metadata?.name ?? '');

/** Two tabs of one profile on the editor, with the errors their pages raise. */
async function twoTabs() {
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
    return { context, tabs, errors };
}

const shownFiles = (page: Page) =>
    page
        .locator('[data-item]')
        .evaluateAll((items) => items.filter((item) => /^gpx-\d+$/.test(item.getAttribute('data-item')!)).length);

describe('two tabs on one database', () => {
    it('opening and duplicating at once in both, round after round, loses nothing', async () => {
        const { context, tabs, errors } = await twoTabs();
        const expected: string[] = [];
        for (let round = 0; round < ROUNDS; round++) {
            const files = ['a', 'b'].map((tab, k) => track(`${tab}${round}`, round * 2 + k));
            await Promise.all(tabs.map((tab, k) => dropFiles(tab, [files[k]])));
            expected.push(`a${round}`, `b${round}`);
            await expect.poll(async () => (await storedNames(tabs[0])).length).toBe(expected.length);
            // Each tab shows every file and has its own one selected; both duplicate it at the same moment.
            for (const tab of tabs) {
                await expect.poll(() => shownFiles(tab)).toBe(expected.length);
                await expect.poll(() => tab.locator('[data-selected="true"]').count()).toBe(1);
            }
            await Promise.all(tabs.map((tab) => tab.keyboard.press('Control+d')));
            expected.push(`a${round}`, `b${round}`);
            await expect.poll(async () => (await storedNames(tabs[0])).length).toBe(expected.length);
        }
        expect((await storedNames(tabs[1])).sort()).toEqual(expected.sort());
        for (const tab of tabs) await expect.poll(() => shownFiles(tab)).toBe(expected.length);
        await tabs[1].screenshot({ path: `${screenshots}two-tabs.png` });
        expect(errors).toEqual([]);
        await context.close();
    }, 300_000);
});

/** The stored hidden flag of the one file. */
const storedHidden = async (page: Page) => (await storedRecords(page))[0]?._data?.hidden;

const shownHidden = (page: Page) =>
    page
        .locator('[data-item="gpx-0"] .lucide-eye-off')
        .count()
        .then((n) => n > 0);
const toldChangedElsewhere = (page: Page) =>
    page.locator('[data-sonner-toast]', { hasText: 'Another window changed this file' }).count();

describe('two tabs editing the same file', () => {
    it('at the same moment: one edit is saved, the other tab is told, and both show the file as stored', async () => {
        const { context, tabs, errors } = await twoTabs();
        await dropFiles(tabs[0], [track('shared', 0)]);
        for (const tab of tabs) {
            await expect.poll(() => shownFiles(tab)).toBe(1);
            await tab.locator('[data-item="gpx-0"]').click();
            await expect.poll(() => tab.locator('[data-selected="true"]').count()).toBe(1);
        }
        // Both tabs hide the file at one moment, before either can learn of the other's change.
        const at = Date.now() + 1000;
        await Promise.all(
            tabs.map((tab) =>
                tab.evaluate((time) => {
                    setTimeout(
                        () => window.dispatchEvent(new KeyboardEvent('keydown', { key: 'h', ctrlKey: true })),
                        time - Date.now(),
                    );
                }, at),
            ),
        );
        await expect.poll(() => storedHidden(tabs[0])).toBe(true);
        await expect
            .poll(async () => (await toldChangedElsewhere(tabs[0])) + (await toldChangedElsewhere(tabs[1])))
            .toBe(1);
        for (const tab of tabs) await expect.poll(() => shownHidden(tab)).toBe(true);

        // The tab that was told edits on from the stored file: shown again, in both tabs.
        const told = (await toldChangedElsewhere(tabs[0])) === 1 ? tabs[0] : tabs[1];
        await told.keyboard.press('Control+h');
        await expect.poll(() => storedHidden(tabs[0])).toBe(false);
        for (const tab of tabs) await expect.poll(() => shownHidden(tab)).toBe(false);
        expect(errors).toEqual([]);
        await context.close();
    }, 120_000);
});
