// The one test bed of the browser tests: Chromium, and as a file asks the loopback fixture server (outside
// services) and a static server over built test pages. Started before a file's tests, closed after them.
import { existsSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import type { Browser, Page } from 'playwright-core';
import { startServices, type Services } from 'services';
import { afterAll, beforeAll } from 'vitest';
import { startStaticServer } from '../../serve/static-server.js';
import { launchBrowser } from './browser';

/** Where the tests leave their screenshots (a screenshot with a path makes the folder itself). */
export const screenshots = fileURLToPath(new URL('../../test-results/browser/', import.meta.url));

export interface BrowserBed {
    readonly browser: Browser;
}

export interface ServicesBed extends BrowserBed {
    readonly services: Services;
}

/** A bed started before the tests of the file (or of the describe block) and closed after them. What comes
 *  back stands for the started bed, so its parts are read as the tests run. */
export function useBed<Bed extends { close(): Promise<unknown> }>(start: () => Promise<Bed>): Bed {
    let started: Bed | undefined;
    beforeAll(async () => {
        started = await start();
    });
    afterAll(() => started?.close());
    return new Proxy({} as Bed, {
        get(_, key) {
            if (!started) throw new Error('the test bed is there only while the tests run');
            return Reflect.get(started, key);
        },
    });
}

export interface BedOptions {
    /** A folder of built pages to serve on 127.0.0.1 (`pagesOrigin`). */
    pages?: string;
    /** The loopback fixture server; `slowMs` is how long its "slow" failures wait. */
    services?: boolean | { slowMs: number };
    /** The one host name the pages reach the fixture server by; every other name then resolves nowhere. */
    servicesHost?: string;
}

export interface PageBed extends ServicesBed {
    /** Where the served pages are. */
    readonly pagesOrigin: string;
    /** A fresh page (its own storage) at `path` of the served pages; its uncaught errors are logged. */
    newPage(path: string, viewport: { width: number; height: number }): Promise<Page>;
    close(): Promise<unknown>;
}

/** The browser, and as asked the fixture server and a static server over built pages, started together. */
export async function startBed(options: BedOptions = {}): Promise<PageBed> {
    const opened: { close(): Promise<unknown> }[] = [];
    const close = () => Promise.all(opened.map((part) => part.close()));
    try {
        const services = options.services
            ? await startServices(options.services === true ? undefined : options.services)
            : undefined;
        if (services) opened.push(services);
        const pages = options.pages ? await servePages(options.pages) : undefined;
        if (pages) opened.push(pages);
        const browser = await launchBrowser(
            services && options.servicesHost
                ? `MAP ${options.servicesHost} 127.0.0.1:${services.port}, MAP * ~NOTFOUND, EXCLUDE 127.0.0.1`
                : undefined,
        );
        opened.push(browser);
        const pagesOrigin = () => {
            if (!pages) throw new Error('this file serves no pages of its own');
            return pages.url;
        };
        return {
            browser,
            get services() {
                if (!services) throw new Error('this file did not ask for the fixture server');
                return services;
            },
            get pagesOrigin() {
                return pagesOrigin();
            },
            async newPage(path, viewport) {
                const context = await browser.newContext({ viewport });
                const page = await context.newPage();
                page.on('pageerror', (error) => console.error('page error:', error.message));
                await page.goto(`${pagesOrigin()}${path}`);
                return page;
            },
            close,
        };
    } catch (error) {
        await close();
        throw error;
    }
}

async function servePages(root: string): Promise<{ url: string; close(): Promise<unknown> }> {
    if (!existsSync(path.join(root, 'index.html')))
        throw new Error(`build the pages of ${root} first (see the tier's script)`);
    return startStaticServer({ root });
}

/** A browser for the file's tests; with `services`, the loopback fixture server too. */
export function useBrowser(): BrowserBed;
export function useBrowser(options: { services: true }): ServicesBed;
export function useBrowser(options: { services?: boolean } = {}): ServicesBed {
    return useBed(() => startBed(options));
}
