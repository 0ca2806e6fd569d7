import { parseGPX } from 'gpx';
import type { GeoJSONSource, SourceSpecification } from 'maplibre-gl';
import type { Page } from 'playwright-core';
import { describe, expect, inject, it } from 'vitest';
import { generateTrack } from '../../../gpx/bench/generated-track';
import { screenshots, useBrowser } from './bed';
import { openPage } from './browser';
import { dropFiles, dropFilesAndWaitForFit, openEditorWith, realFile, recordNotices } from './editor-page';

// How the editor starts: installable, its map on the open files, and telling when the basemap is away.
const bed = useBrowser();

interface Box {
    west: number;
    south: number;
    east: number;
    north: number;
}

/** The box of a file's points (its routes' among them) and waypoints. */
function boxOf(text: string): Box {
    const file = parseGPX(text);
    const points = [...file.getTrackPoints(), ...file.wpt];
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

/** From now on, each time the map is given line data of a file: how (added, set or updated) and the map's zoom then. */
const recordLineData = (page: Page) =>
    page.evaluate(() => {
        const m = window._map!;
        const given: { how: string; zoom: number }[] = (window.testScratch = { given: [] }).given;
        const addSource = m.addSource.bind(m);
        m.addSource = (id: string, source: SourceSpecification) => {
            addSource(id, source);
            // A file's lines have the file's id; its waypoints and every other source have other names.
            if (!/^gpx-\d+$/.test(id)) return m;
            given.push({ how: 'added', zoom: m.getZoom() });
            const lines = m.getSource<GeoJSONSource>(id)! as unknown as Record<string, (...args: unknown[]) => unknown>;
            for (const [name, how] of [
                ['setData', 'set'],
                ['updateData', 'updated'],
            ]) {
                const original = lines[name].bind(lines);
                lines[name] = (...args) => {
                    given.push({ how, zoom: m.getZoom() });
                    return original(...args);
                };
            }
            return m;
        };
    });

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

    it('keeps the map position of the address through a reload, and opens on the open files without one', async () => {
        const files = [realFile('Mojstrovka.gpx'), realFile('around-visnjan-with-car.gpx')];
        const page = await openEditorWith(bed.browser, []);
        await page.locator('#map canvas').waitFor();
        await dropFilesAndWaitForFit(page, files);
        await expect.poll(() => page.locator('[data-id]').count()).toBeGreaterThanOrEqual(2);
        // Somewhere else entirely: the user's view, which a reload keeps.
        await page.evaluate(() => (location.hash = '#9/41.39/2.17'));
        await expect.poll(() => page.evaluate(() => window._map!.getCenter().lat.toFixed(2))).toBe('41.39');
        await page.reload();
        await page.locator('[data-page="editor"] header').waitFor();
        await page.waitForFunction(() => window._map);
        await expect.poll(() => page.locator('[data-id]').count()).toBeGreaterThanOrEqual(2);
        await expect.poll(() => selectedFiles(page)).toHaveLength(1);
        // Once the files are listed and one is selected, a fit would have moved the map.
        await page.waitForTimeout(500);
        expect(
            await page.evaluate(() => {
                const m = window._map!;
                return [Math.round(m.getZoom()), m.getCenter().lat.toFixed(2), m.getCenter().lng.toFixed(2)];
            }),
        ).toEqual([9, '41.39', '2.17']);
        expect(await page.evaluate(() => location.hash)).toMatch(/^#9\/41\.39\/2\.17/);

        // A start without a position fits the open files.
        await page.goto('/app');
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

    it.each([
        ['an ordinary ride', realFile('korita-zbevnica.gpx')],
        ['a long track', { name: 'long.gpx', text: generateTrack(20_000) }],
    ])('gives the line of %s to the map once, selected and at the zoom fitted to it', async (_kind, file) => {
        const page = await openEditorWith(bed.browser, []);
        await page.waitForFunction(() => window._map?.loaded());
        // Far from the track and from its zoom.
        await page.evaluate(() => window._map!.jumpTo({ center: [-60, -20], zoom: 3 }));
        await recordLineData(page);
        await dropFiles(page, [file]);
        const track = boxOf(file.text);
        await expect.poll(async () => contains(await mapBox(page), track)).toBe(true);
        await expect.poll(() => selectedFiles(page)).toEqual(['gpx-0']);
        await page.waitForTimeout(500);
        const zoom = await page.evaluate(() => window._map!.getZoom());
        expect(await page.evaluate(() => window.testScratch.given)).toEqual([{ how: 'added', zoom }]);
        await page.context().close();
    });

    it.each([
        ['a file of waypoints only', realFile('unicode.gpx'), 'Control+Enter'],
        ['a file of route points only', realFile('route.gpx'), 'menu'],
    ])('finds %s: opening moves the map onto it, and Center brings it back', async (_kind, file, center) => {
        const page = await openEditorWith(bed.browser, []);
        await page.waitForFunction(() => window._map?.loaded());
        const away = () => page.evaluate(() => window._map!.jumpTo({ center: [-60, -20], zoom: 3 }));
        await away();
        await dropFiles(page, [file]);
        const box = boxOf(file.text);
        await expect.poll(async () => contains(await mapBox(page), box)).toBe(true);
        await expect.poll(() => selectedFiles(page)).toEqual(['gpx-0']);

        await away();
        expect(contains(await mapBox(page), box)).toBe(false);
        if (center === 'menu') {
            await page.locator('[data-id="gpx-0"]').click({ button: 'right' });
            await page.getByRole('menuitem', { name: /^Center/ }).click();
        } else {
            await page.keyboard.press(center);
        }
        await expect.poll(async () => contains(await mapBox(page), box)).toBe(true);
        expect(await page.evaluate(() => window._map!.getZoom())).toBeLessThanOrEqual(15);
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
