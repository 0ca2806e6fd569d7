import { parseGPX } from 'gpx';
import type { Page } from 'playwright-core';
import { describe, expect, inject, it } from 'vitest';
import { screenshots, useBrowser } from './bed';
import { openPage } from './browser';
import { dropFilesAndWaitForFit, openEditorWith, realFile, recordNotices } from './editor-page';

// How the editor starts: installable, its map on the open files, and telling when the basemap is away.
const bed = useBrowser();

interface Box {
    west: number;
    south: number;
    east: number;
    north: number;
}

function boxOf(text: string): Box {
    const points = parseGPX(text).trk.flatMap((track) => track.trkseg.flatMap((segment) => segment.trkpt));
    const lats = points.map((point) => point.getLatitude());
    const lons = points.map((point) => point.getLongitude());
    return { west: Math.min(...lons), south: Math.min(...lats), east: Math.max(...lons), north: Math.max(...lats) };
}

const mapBox = (page: Page): Promise<Box> =>
    page.evaluate(() => {
        const bounds = window._map!.getBounds();
        return { west: bounds.getWest(), south: bounds.getSouth(), east: bounds.getEast(), north: bounds.getNorth() };
    });

const contains = (outer: Box, inner: Box) =>
    outer.west <= inner.west && outer.south <= inner.south && outer.east >= inner.east && outer.north >= inner.north;

/** The ids of the files marked as selected in the file bar. */
const selectedFiles = (page: Page) =>
    page.evaluate(() =>
        [...document.querySelectorAll('.sortable-selected[data-id]')].map(
            (element) => (element as HTMLElement).dataset.id,
        ),
    );

describe('the editor at start', () => {
    it('links the manifest of its language, which Chromium finds', async () => {
        for (const [path, language] of [
            ['/app', 'en'],
            ['/ca/app', 'ca'],
        ]) {
            const { page } = await openPage(bed.browser, { baseURL: inject('siteUrl') });
            await page.goto(path);
            await page.locator('[data-page="editor"] header').waitFor();
            const session = await page.context().newCDPSession(page);
            const manifest = (await session.send('Page.getAppManifest')) as {
                url: string;
                errors: unknown[];
                data?: string;
            };
            expect(new URL(manifest.url).pathname).toBe(`/${language}.manifest.webmanifest`);
            expect(manifest.errors).toEqual([]);
            expect(JSON.parse(manifest.data ?? '{}').lang).toBe(language);
            await page.context().close();
        }
    });

    it('places its map in window._map once the map has loaded', async () => {
        const { page } = await openPage(bed.browser, { baseURL: inject('siteUrl') });
        await page.goto('/app');
        await page.waitForFunction(() => window._map?.loaded !== undefined);
        expect(await page.evaluate(() => window._map!.getContainer().id)).toBe('map');
        await page.context().close();
    });

    it('opens again on the open files, with the first one selected', async () => {
        const files = [realFile('Mojstrovka.gpx'), realFile('around-visnjan-with-car.gpx')];
        const page = await openEditorWith(bed.browser, []);
        await page.locator('#map canvas').waitFor();
        await dropFilesAndWaitForFit(page, files);
        await expect.poll(() => page.locator('[data-id]').count()).toBeGreaterThanOrEqual(2);
        // Somewhere else entirely, as a user may leave it before closing.
        await page.evaluate(() => (location.hash = '#9/41.39/2.17'));
        await page.waitForTimeout(1000);
        await page.reload();
        await page.locator('[data-page="editor"] header').waitFor();
        await page.waitForFunction(() => window._map);
        const both = files.map((file) => boxOf(file.text));
        await expect
            .poll(async () => {
                const view = await mapBox(page);
                return both.every((box) => contains(view, box));
            })
            .toBe(true);
        const first = await page.locator('[data-id]').first().getAttribute('data-id');
        await expect.poll(() => selectedFiles(page)).toEqual([first]);
        await page.waitForTimeout(500);
        expect(await selectedFiles(page)).toEqual([first]);
        await page.screenshot({ path: `${screenshots}editor-restarted.png` });
        await page.context().close();
    });

    it('with no network, adds its layers in order and says once that the basemap cannot be reached', async () => {
        const { page } = await openPage(bed.browser, {
            baseURL: inject('siteUrl'),
            viewport: { width: 1280, height: 800 },
        });
        const shown = await recordNotices(page);
        const notices = async () => (await shown()).filter((text) => text.includes('The map cannot be loaded')).length;
        const consoleErrors: string[] = [];
        page.on('console', (message) => message.type() === 'error' && consoleErrors.push(message.text()));
        await page.context().route(
            (url) => url.hostname !== '127.0.0.1',
            (route) => route.abort('internetdisconnected'),
        );
        await page.goto('/app');
        await page.locator('[data-page="editor"] header').waitFor();
        const notice = page.locator('[data-sonner-toast]', { hasText: 'The map cannot be loaded' });
        await notice.waitFor();
        await page.screenshot({ path: `${screenshots}editor-offline-start.png` });
        await page.waitForFunction(() => window._map);
        await page.waitForTimeout(5000);
        expect(await notices()).toBe(1);
        expect(consoleErrors.filter((text) => text.includes('Cannot add layer'))).toEqual([]);
        await page.context().close();
    });
});
