// Headless Chromium over the page under test: the built page served on 127.0.0.1, every outside request
// sent to the loopback fixture server.
import { existsSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import type { Browser, Page } from 'playwright-core';
import { startServices, type Services } from 'services';
import { startStaticServer } from '../../serve/static-server.js';
import { launchBrowser } from '../../tests/browser/browser';

const root = fileURLToPath(new URL('../../build-map-tests/', import.meta.url));
/** Where the map's browser tests leave their screenshots. */
export const shots = new URL('../../../test-results/map/', import.meta.url).pathname;
const SERVICES_HOST = 'services.test';

async function servePage(): Promise<{ origin: string; close(): Promise<void> }> {
    if (!existsSync(path.join(root, 'index.html')))
        throw new Error('build the page first: vite build --config map/browser/vite.config.ts');
    const server = await startStaticServer({ root });
    return { origin: server.url, close: server.close };
}

export interface MapTestBed {
    services: Services;
    browser: Browser;
    pageOrigin: string;
    /** A fresh page (its own storage) showing the map, loaded with the basemap's style and anchors. */
    open(options?: { basemap?: string; width?: number; query?: string; waitForMap?: boolean }): Promise<Page>;
    close(): Promise<void>;
}

export async function startTestBed(): Promise<MapTestBed> {
    const services = await startServices({ slowMs: 1500 });
    const page = await servePage();
    const browser = await launchBrowser(
        `MAP ${SERVICES_HOST} 127.0.0.1:${services.port}, MAP * ~NOTFOUND, EXCLUDE 127.0.0.1`,
    );
    return {
        services,
        browser,
        pageOrigin: page.origin,
        async open({ basemap = 'vector', width = 1000, query = '', waitForMap = true } = {}) {
            const context = await browser.newContext({ viewport: { width, height: 700 } });
            const tab = await context.newPage();
            tab.on('pageerror', (error) => console.error('page error:', error.message));
            await tab.goto(`${page.origin}/?basemap=${basemap}${query}`);
            if (waitForMap)
                await tab.waitForFunction(() => (window as any).mapTest?.loaded.includes('onLoad'), undefined, {
                    timeout: 30_000,
                });
            return tab;
        },
        async close() {
            await browser.close();
            await page.close();
            await services.close();
        },
    };
}

/** Waits until the map has drawn everything it asked for. */
export function idle(page: Page): Promise<void> {
    return page.evaluate(
        () =>
            new Promise<void>((resolve) => {
                const map = (window as any).mapTest.map._map;
                if (map.loaded() && !map.isMoving()) {
                    map.once('idle', () => resolve());
                    map.triggerRepaint();
                } else map.once('idle', () => resolve());
            }),
    );
}
