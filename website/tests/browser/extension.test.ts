import type { Page } from 'playwright-core';
import { describe, expect, inject, it } from 'vitest';
import { useBrowser } from './bed';
import { openPage } from './browser';

// What a browser extension finds on the editor page: `window.tramvale`, and what its calls leave in the
// catalogue and in the stored overlay settings.
const siteUrl = inject('siteUrl');
const bed = useBrowser();

type LayerTree = { [key: string]: boolean | LayerTree };
const OVERLAY_SETTINGS = ['currentOverlays', 'previousOverlays', 'selectedOverlayTree'];

/** A stored setting, read straight from the page's database. */
function storedSetting(page: Page, key: string): Promise<LayerTree | undefined> {
    return page.evaluate(
        (key) =>
            new Promise((resolve, reject) => {
                const opening = indexedDB.open('Database');
                opening.onerror = () => reject(opening.error);
                opening.onsuccess = () => {
                    const db = opening.result;
                    const reading = db.transaction('settings').objectStore('settings').get(key);
                    reading.onsuccess = () => {
                        db.close();
                        resolve(reading.result);
                    };
                    reading.onerror = () => reject(reading.error);
                };
            }),
        key,
    );
}

/** Writes a setting past the program, as a run that ended without unloading would have left it. */
function storeSetting(page: Page, key: string, value: LayerTree): Promise<void> {
    return page.evaluate(
        ([key, value]) =>
            new Promise<void>((resolve, reject) => {
                const opening = indexedDB.open('Database');
                opening.onsuccess = () => {
                    const db = opening.result;
                    const transaction = db.transaction('settings', 'readwrite');
                    transaction.objectStore('settings').put(value, key);
                    transaction.oncomplete = () => {
                        db.close();
                        resolve();
                    };
                    transaction.onerror = () => reject(transaction.error);
                };
            }),
        [key, value] as const,
    );
}

const extensionGroup = async (page: Page, key: string, group: string) =>
    Object.keys(
        ((((await storedSetting(page, key)) ?? {}).overlays as LayerTree | undefined)?.[group] as
            LayerTree | undefined) ?? {},
    );

const extensionIds = (tree: LayerTree | undefined): string[] =>
    Object.entries(tree ?? {}).flatMap(([key, value]) =>
        typeof value === 'object' ? extensionIds(value) : key.startsWith('extension-') ? [key] : [],
    );

async function openReadyEditor(page: Page): Promise<void> {
    await page.goto('/app');
    await page.locator('#map canvas').waitFor();
    await page.evaluate(() => window.tramvale.ensureLoaded());
}

const overlay = (id: string, extra: Record<string, unknown> = {}) => ({
    extensionName: 'Trail Tools',
    id,
    name: `Trail overlay ${id}`,
    tileUrls: [`https://tiles.trail-tools.test/${id}/{z}/{x}/{y}.png`],
    ...extra,
});

describe('browser-extension interface', () => {
    it('adds, orders and removes overlays; refuses hostile records; leaves nothing in the settings after a reload', async () => {
        const { page, errors } = await openPage(bed.browser, {
            baseURL: siteUrl,
            viewport: { width: 1280, height: 800 },
        });
        await openReadyEditor(page);

        const property = await page.evaluate(() => {
            const descriptor = Object.getOwnPropertyDescriptor(window, 'tramvale')!;
            Reflect.set(window, 'tramvale', { replaced: true });
            return {
                writable: descriptor.writable,
                enumerable: descriptor.enumerable,
                configurable: descriptor.configurable,
                kept: typeof window.tramvale.addOrUpdateOverlay === 'function',
            };
        });
        expect(property).toEqual({ writable: false, enumerable: false, configurable: false, kept: true });

        // Hostile and malformed records fail with a message and register nothing.
        const refusals = await page.evaluate(
            (records) =>
                records.map((record) => {
                    try {
                        window.tramvale.addOrUpdateOverlay(record);
                        return 'accepted';
                    } catch (error) {
                        return (error as Error).message;
                    }
                }),
            [
                overlay('a', { tileUrls: [] }),
                overlay('', {}),
                overlay('a', { extensionName: '__proto__' }),
                overlay('constructor'),
                overlay('prototype'),
                overlay('a', { tileUrls: ['javascript:alert(document.cookie)'] }),
                overlay('a', { tileUrls: ['file:///etc/passwd?{z}{x}{y}'] }),
            ],
        );
        expect(refusals).toEqual([
            'Overlay must have an extensionName, id, name, and at least one tile URL.',
            'Overlay must have an extensionName, id, name, and at least one tile URL.',
            'Overlay extensionName and id must not be "__proto__", "constructor" or "prototype".',
            'Overlay extensionName and id must not be "__proto__", "constructor" or "prototype".',
            'Overlay extensionName and id must not be "__proto__", "constructor" or "prototype".',
            'Overlay tile URLs must be http or https addresses.',
            'Overlay tile URLs must be http or https addresses.',
        ]);
        const registeredAfterRefusals = await page.evaluate(() => {
            let isFromExtension!: (id: string) => boolean;
            window.tramvale.isLayerFromExtension.subscribe((f: typeof isFromExtension) => (isFromExtension = f))();
            return ['extension-a', 'extension-constructor', 'extension-prototype'].some((id) => isFromExtension(id));
        });
        expect(registeredAfterRefusals).toBe(false);
        expect(extensionIds(await storedSetting(page, 'selectedOverlayTree'))).toEqual([]);

        // Three overlays: offered under the extension's group, hidden, the caller's records untouched.
        const registered = await page.evaluate(
            (records) => {
                const api = window.tramvale;
                for (const record of records) api.addOrUpdateOverlay(record);
                let isFromExtension!: (id: string) => boolean;
                let nameOf!: (id: string) => string;
                api.isLayerFromExtension.subscribe((f: typeof isFromExtension) => (isFromExtension = f))();
                api.getLayerName.subscribe((f: typeof nameOf) => (nameOf = f))();
                return {
                    ids: records.map((record) => record.id),
                    fromExtension: ['extension-a', 'extension-b', 'extension-c', 'slopeAngle'].map((id) =>
                        isFromExtension(id),
                    ),
                    name: nameOf('extension-b'),
                    prototypeClean: Object.keys(Object.prototype).length === 0 && !('extension-a' in {}),
                };
            },
            [
                overlay('a'),
                overlay('b'),
                overlay('c', { tileUrls: ['https://tiles.trail-tools.test/512/{z}/{x}/{y}.png'], maxZoom: 16 }),
            ],
        );
        expect(registered).toEqual({
            ids: ['a', 'b', 'c'],
            fromExtension: [true, true, true, false],
            name: 'Trail overlay b',
            prototypeClean: true,
        });
        await expect
            .poll(() => extensionGroup(page, 'selectedOverlayTree', 'Trail Tools'))
            .toEqual(['extension-a', 'extension-b', 'extension-c']);
        await expect
            .poll(async () => ((await storedSetting(page, 'currentOverlays'))?.overlays as LayerTree)['Trail Tools'])
            .toEqual({
                'extension-a': false,
                'extension-b': false,
                'extension-c': false,
            });

        await page.evaluate(() => window.tramvale.updateOverlaysOrder(['c', 'nope', 'a']));
        await expect
            .poll(() => extensionGroup(page, 'selectedOverlayTree', 'Trail Tools'))
            .toEqual(['extension-b', 'extension-c', 'extension-a']);

        await page.evaluate(() => window.tramvale.filterOverlays(['a', 'c']));
        await expect
            .poll(() => extensionGroup(page, 'selectedOverlayTree', 'Trail Tools'))
            .toEqual(['extension-c', 'extension-a']);
        await expect
            .poll(() => extensionGroup(page, 'currentOverlays', 'Trail Tools'))
            .toEqual(['extension-a', 'extension-c']);

        // A run that ended without unloading left an id behind; the next load drops it as well.
        await storeSetting(page, 'previousOverlays', { overlays: { 'Trail Tools': { 'extension-stale': true } } });
        await page.reload();
        await openReadyEditor(page);
        for (const key of OVERLAY_SETTINGS)
            await expect.poll(async () => extensionIds(await storedSetting(page, key))).toEqual([]);
        expect(await page.evaluate(() => typeof window.tramvale.addOrUpdateOverlay)).toBe('function');
        // Registering again after the reload works as on the first load.
        await page.evaluate((record) => window.tramvale.addOrUpdateOverlay(record), overlay('a'));
        await expect.poll(() => extensionGroup(page, 'selectedOverlayTree', 'Trail Tools')).toEqual(['extension-a']);
        expect(errors).toEqual([]);
        await page.context().close();
    });
});
