import { createServer, type Server } from 'node:http';
import type { AddressInfo } from 'node:net';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, inject, it } from 'vitest';
import { screenshots, useBrowser } from './bed';
import { openPage } from './browser';

// The embeddable map view as another site frames it: files from web addresses, in memory only.
const bed = useBrowser({ services: true });

const gpxAddress = (name: string) => `${bed.services.origin}/gpx-files/${name}`;
const embedPath = (options: unknown) => `/embed?options=${encodeURIComponent(JSON.stringify(options))}`;

/** The ids in the file bar over the map, in order. */
const barIds = (page: Page) =>
    page.evaluate(() =>
        [...document.querySelectorAll('[data-testid="file-list-horizontal"] [data-id]')].map(
            (element) => (element as HTMLElement).dataset.id,
        ),
    );

/** The lines of the note over the map about files that could not be loaded. */
const problems = (page: Page) => page.locator('[data-embed-problems] li').allInnerTexts();

const databaseNames = (page: Page) =>
    page.evaluate(async () => (await indexedDB.databases()).map((database) => database.name));

async function openEmbed(options: unknown, viewport = { width: 1000, height: 640 }) {
    const opened = await openPage(bed.browser, { baseURL: inject('siteUrl'), viewport });
    await opened.page.goto(embedPath(options));
    await opened.page.locator('[data-embedding]').waitFor();
    await opened.page.waitForFunction(() => (window as any)._map?.loaded());
    return opened;
}

describe('the embed page', () => {
    it('shows two files from the web with their ids, a file bar, the bar height and the editor link', async () => {
        const files = [gpxAddress('Mojstrovka.gpx'), gpxAddress('korita-zbevnica.gpx')];
        const { page, errors } = await openEmbed({
            files,
            basemap: 'openTopoMap',
            elevation: { height: 260, temp: true },
            theme: 'dark',
        });
        await expect.poll(() => barIds(page)).toEqual(['gpx-0-embed', 'gpx-1-embed']);
        expect(await page.locator('.map-view.horizontal').count()).toBe(1);
        await expect
            .poll(() =>
                page.evaluate(() => ['gpx-0-embed', 'gpx-1-embed'].map((id) => !!(window as any)._map.getLayer(id))),
            )
            .toEqual([true, true]);
        const bar = await page.locator('[data-bottom-bar="profile"]').boundingBox();
        expect(bar?.height).toBe(260);
        const link = page.locator('[data-open-in]');
        expect(await link.textContent()).toContain('Open in');
        expect(await link.getAttribute('target')).toBe('_blank');
        expect(await link.getAttribute('href')).toBe(`/app?files=${encodeURIComponent(JSON.stringify(files))}`);
        // Every file is selected, so the profile draws; the theme holds for this page only.
        expect(await page.locator('.sortable-selected[data-id]').count()).toBe(2);
        expect(await page.evaluate(() => document.documentElement.classList.contains('dark'))).toBe(true);
        expect(await page.evaluate(() => localStorage.getItem('mode-watcher-mode'))).not.toBe('dark');
        await page.waitForTimeout(1500);
        await page.screenshot({ path: `${screenshots}embed-two-files.png` });
        expect(await databaseNames(page)).not.toContain('Database');
        expect(errors).toEqual([]);
        await page.context().close();
    });

    it('loads nothing when one of the downloads fails', async () => {
        const { page } = await openEmbed({
            files: [gpxAddress('Mojstrovka.gpx'), gpxAddress('korita-zbevnica.gpx'), gpxAddress('missing.gpx')],
        });
        await expect
            .poll(() => bed.services.requests.some((request) => request.url === '/gpx-files/missing.gpx'))
            .toBe(true);
        await expect.poll(() => problems(page)).toEqual(['missing.gpx could not be loaded: not found.']);
        expect(await barIds(page)).toEqual([]);
        expect(await page.evaluate(() => !!(window as any)._map.getLayer('gpx-0-embed'))).toBe(false);
        expect(await databaseNames(page)).not.toContain('Database');
        await page.screenshot({ path: `${screenshots}embed-failed-download.png` });
        await page.context().close();
    });

    describe('says which file could not be loaded and why', () => {
        // Answers as other sites may: a page that is no GPX, a body past the size limit, a server error.
        let server: Server;
        let origin = '';
        beforeAll(async () => {
            server = createServer((request, response) => {
                response.setHeader('Access-Control-Allow-Origin', '*');
                if (request.url === '/page.gpx') {
                    response.writeHead(200, { 'Content-Type': 'text/html' });
                    response.end('<!doctype html><title>Not here</title><p>Moved.</p>');
                } else if (request.url === '/huge.gpx') {
                    response.writeHead(200, { 'Content-Type': 'application/gpx+xml', 'Content-Length': 300 * 2 ** 20 });
                    response.write('<?xml version="1.0"?><gpx version="1.1">');
                } else {
                    response.writeHead(500);
                    response.end();
                }
            });
            await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
            origin = `http://127.0.0.1:${(server.address() as AddressInfo).port}`;
        });
        afterAll(() => {
            server.closeAllConnections();
            server.close();
        });

        it.each([
            ['not found', () => gpxAddress('missing.gpx'), 'missing.gpx could not be loaded: not found.'],
            ['not GPX', () => `${origin}/page.gpx`, 'page.gpx could not be loaded: it is not a GPX file.'],
            ['too big', () => `${origin}/huge.gpx`, 'huge.gpx could not be loaded: it is larger than 256 MB.'],
            ['a failing server', () => `${origin}/broken.gpx`, 'broken.gpx could not be loaded: the download failed.'],
        ])('%s', async (_case, address, line) => {
            const { page } = await openEmbed({ files: [address()] });
            await expect.poll(() => problems(page)).toEqual([line]);
            expect(await page.locator('[data-embed-problems]').isVisible()).toBe(true);
            await page.screenshot({ path: `${screenshots}embed-problem-${_case.replace(/ /g, '-')}.png` });
            await page.context().close();
        });

        it('shows the files that loaded and names each one that did not', async () => {
            const { page } = await openEmbed({
                files: [gpxAddress('Mojstrovka.gpx'), `${origin}/page.gpx`, gpxAddress('korita-zbevnica.gpx')],
            });
            await expect.poll(() => barIds(page)).toEqual(['gpx-0-embed', 'gpx-1-embed']);
            expect(await problems(page)).toEqual(['page.gpx could not be loaded: it is not a GPX file.']);
            await page.context().close();
        });

        it('in the page language', async () => {
            const { page } = await openPage(bed.browser, {
                baseURL: inject('siteUrl'),
                viewport: { width: 1000, height: 640 },
            });
            await page.goto(`/es${embedPath({ files: [gpxAddress('missing.gpx')] })}`);
            await expect
                .poll(() => problems(page))
                .toEqual(['No se ha podido cargar missing.gpx: no se ha encontrado.']);
            await page.context().close();
        });
    });

    it('without the profile, shows a 40 px bar of statistics whatever the height says', async () => {
        const { page } = await openEmbed({
            files: [gpxAddress('Mojstrovka.gpx')],
            elevation: { show: false, height: 300 },
        });
        await expect.poll(() => page.evaluate(() => !!(window as any)._map.getLayer('gpx-0-embed'))).toBe(true);
        const bar = await page.locator('[data-bottom-bar="statistics"]').boundingBox();
        expect(bar?.height).toBe(40);
        expect(await page.locator('[data-testid="elevation-profile"]').count()).toBe(0);
        expect(await page.locator('.map-view.horizontal').count()).toBe(0);
        await page.screenshot({ path: `${screenshots}embed-statistics-only.png` });
        await page.context().close();
    });

    it('leaves the editor’s stored files and settings as they were', async () => {
        const { page } = await openPage(bed.browser, {
            baseURL: inject('siteUrl'),
            viewport: { width: 1280, height: 800 },
        });
        await page.goto('/app');
        await page.locator('[data-page="editor"] header').waitFor();
        await page.waitForFunction(async () => (await indexedDB.databases()).some((d) => d.name === 'Database'));
        const snapshot = () =>
            page.evaluate(async () => {
                const open = indexedDB.open('Database');
                const db: IDBDatabase = await new Promise((resolve, reject) => {
                    open.onsuccess = () => resolve(open.result);
                    open.onerror = () => reject(open.error);
                });
                const read = (store: string) =>
                    new Promise<unknown[]>((resolve, reject) => {
                        const request = db.transaction(store).objectStore(store).getAll();
                        request.onsuccess = () => resolve(request.result);
                        request.onerror = () => reject(request.error);
                    });
                const result = { fileids: await read('fileids'), settings: await read('settings') };
                db.close();
                return JSON.stringify(result);
            });
        await page.waitForTimeout(1000);
        const before = await snapshot();
        await page.goto(
            embedPath({
                files: [gpxAddress('Mojstrovka.gpx'), gpxAddress('korita-zbevnica.gpx')],
                distanceUnits: 'imperial',
                basemap: 'openTopoMap',
                distanceMarkers: true,
            }),
        );
        await page.locator('[data-embedding]').waitFor();
        await expect.poll(() => barIds(page)).toEqual(['gpx-0-embed', 'gpx-1-embed']);
        await page.waitForTimeout(1000);
        expect(await snapshot()).toBe(before);
        await page.context().close();
    });
});
