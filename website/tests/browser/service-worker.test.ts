// The site's service worker, registered by the test on a page of the built site (the build itself registers
// none), against the loopback tile server reached under the tile hosts' names.
import { readFileSync } from 'node:fs';
import type { Page } from 'playwright-core';
import { describe, expect, inject, it } from 'vitest';
import { useBrowser } from './bed';
import { openPage } from './browser';

const bed = useBrowser({ services: true });

/** A prerendered page of the site's build as the server sends it. */
const built = (file: string) => readFileSync(new URL(`../../build/${file}`, import.meta.url), 'utf8');

/** A fresh profile on the site's home page, controlled by the registered worker; `before` runs first. */
async function registered(before?: (page: Page) => Promise<void>): Promise<Page> {
    const { page } = await openPage(bed.browser, { baseURL: inject('siteUrl') });
    await page.goto('/');
    // The build registers no worker itself.
    expect(await page.evaluate(() => navigator.serviceWorker.getRegistrations().then((r) => r.length))).toBe(0);
    await before?.(page);
    await page.evaluate(async () => {
        await navigator.serviceWorker.register('/service-worker.js');
        await navigator.serviceWorker.ready;
    });
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
    return page;
}

const tileOf = (host: string, x: number) => `http://${host}:${bed.services.port}/tiles/raster/10/${x}/300.png`;

/** Fetches from the page (through the worker) and tells the status, or the failure. */
const fetchStatus = (page: Page, url: string, init?: RequestInit) =>
    page.evaluate(
        ([url, init]) =>
            fetch(url, init).then(
                (r) => r.status,
                () => 'failed',
            ),
        [url, init] as const,
    );

const cacheKeys = (page: Page, name: string) =>
    page.evaluate(
        async (name) => ((await caches.has(name)) ? (await (await caches.open(name)).keys()).map((r) => r.url) : []),
        name,
    );

const serverHits = (path: string) => bed.services.requests.filter((r) => r.url.includes(path)).length;

describe('service worker', () => {
    it('precaches the editor and home pages, scripts and static files but images, and activates at once', async () => {
        // An earlier build's precache and the kept tiles.
        const page = await registered((page) =>
            page.evaluate(async () => {
                await (await caches.open('app-0')).put('/app', new Response('old'));
                await (await caches.open('map-v1')).put('/tiles/kept', new Response('x'));
            }),
        );
        const names = await page.evaluate(() => caches.keys());
        const precache = names.filter((name) => name.startsWith('app-'));
        expect(precache).toHaveLength(1);
        expect(precache[0]).not.toBe('app-0');
        expect(names).toContain('map-v1');
        const paths = (await cacheKeys(page, precache[0])).map((url) => new URL(url).pathname);
        for (const path of ['/', '/app', '/ca', '/ca/app', '/zh/app', '/offline-regions.json', '/favicon.svg']) {
            expect(paths).toContain(path);
        }
        expect(paths.some((path) => path.startsWith('/_app/immutable/') && path.endsWith('.js'))).toBe(true);
        expect(paths.some((path) => path.endsWith('.css'))).toBe(true);
        expect(paths.filter((path) => /\.(png|jpe?g|webp|avif)$/.test(path))).toEqual([]);
        expect(paths).not.toContain('/help');
        await page.context().close();
    });

    it('keeps tiles of the listed hosts, serves them cache first, and leaves other hosts alone', async () => {
        const page = await registered();
        const kept = tileOf('geoserveis.icgc.cat', 501);
        expect(await fetchStatus(page, kept)).toBe(200);
        expect(await cacheKeys(page, 'map-v1')).toEqual([kept]);
        // The server now fails: the stored tile answers, and the server is not asked again.
        bed.services.fail('/tiles', '500', 10);
        expect(await fetchStatus(page, kept)).toBe(200);
        expect(serverHits('/raster/10/501/')).toBe(1);
        bed.services.reset();

        // A host off the list, and a listed one whose name marks a service that must stay fresh.
        for (const [host, x] of [
            ['services.test', 502],
            ['overpass.icgc.cat', 503],
        ] as const) {
            expect(await fetchStatus(page, tileOf(host, x))).toBe(200);
            expect(await fetchStatus(page, tileOf(host, x))).toBe(200);
            expect(serverHits(`/raster/10/${x}/`)).toBe(2);
        }
        // A failed reply is not kept.
        bed.services.fail('/tiles', '500', 1);
        expect(await fetchStatus(page, tileOf('tiles.openfreemap.org', 504))).toBe(500);
        expect(await fetchStatus(page, tileOf('tiles.openfreemap.org', 504))).toBe(200);
        expect(await cacheKeys(page, 'map-v1')).toEqual([kept, tileOf('tiles.openfreemap.org', 504)]);
        await page.context().close();
    });

    it('trims the tile cache to its newest 12,000 entries after every 200 copies', async () => {
        const page = await registered();
        // 11,900 older entries: a first hundred, then the rest, so the first hundred are the oldest.
        await page.evaluate(async () => {
            const cache = await caches.open('map-v1');
            const put = (from: number, count: number) =>
                Promise.all(
                    Array.from({ length: count }, (_, k) => cache.put(`/older/${from + k}`, new Response('x'))),
                );
            await put(0, 100);
            await put(100, 11_800);
        });
        const host = 'a.tile.opentopomap.org';
        for (let x = 0; x < 199; x++) expect(await fetchStatus(page, tileOf(host, x))).toBe(200);
        expect(await page.evaluate(async () => (await (await caches.open('map-v1')).keys()).length)).toBe(12_099);
        // The 200th copy trims: the 100 oldest entries leave.
        expect(await fetchStatus(page, tileOf(host, 199))).toBe(200);
        const keys = (await cacheKeys(page, 'map-v1')).map((url) => new URL(url).pathname);
        expect(keys).toHaveLength(12_000);
        const older = keys.filter((path) => path.startsWith('/older/')).map((path) => Number(path.slice(7)));
        expect(Math.min(...older)).toBe(100);
        expect(older).toHaveLength(11_800);
        expect(keys.filter((path) => path.startsWith('/tiles/'))).toHaveLength(200);
        await page.context().close();
    });

    it('serves pages network first, and offline the stored page, then the editor of the language, then /app', async () => {
        const page = await registered();
        await page.goto('/ca');
        expect(await cacheKeys(page, 'pages-v1')).toContain(new URL('/ca', inject('siteUrl')).href);
        await page.context().setOffline(true);
        const offline = async (path: string) => {
            const response = await page.goto(path);
            return { status: response?.status(), html: (await response?.text()) ?? '' };
        };
        expect(await offline('/ca')).toEqual({ status: 200, html: built('ca.html') });
        // Precached, never visited: a home page asked with a trailing slash.
        expect(await offline('/fr/')).toEqual({ status: 200, html: built('fr.html') });
        // Neither: the Catalan help page falls back to the Catalan editor, an unknown path to /app.
        expect(await offline('/ca/help')).toEqual({ status: 200, html: built('ca/app.html') });
        expect(await offline('/nowhere/at/all')).toEqual({ status: 200, html: built('app.html') });
        await page.context().close();
    });
});
