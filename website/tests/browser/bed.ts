// What every browser test file of the site sets up: one browser for its tests, and the loopback fixture
// server where the file answers outside services from it.
import { fileURLToPath } from 'node:url';
import type { Browser } from 'playwright-core';
import { startServices, type Services } from 'services';
import { afterAll, beforeAll } from 'vitest';
import { launchBrowser } from './browser';

/** Where the tests leave their screenshots (a screenshot with a path makes the folder itself). */
export const screenshots = fileURLToPath(new URL('../../test-results/browser/', import.meta.url));

export interface BrowserBed {
    readonly browser: Browser;
}

export interface ServicesBed extends BrowserBed {
    readonly services: Services;
}

/** Starts the bed before the file's tests and closes it after them; its parts are there while tests run. */
export function useBrowser(): BrowserBed;
export function useBrowser(options: { services: true }): ServicesBed;
export function useBrowser({ services: withServices = false } = {}): ServicesBed {
    let browser: Browser | undefined;
    let services: Services | undefined;
    beforeAll(async () => {
        browser = await launchBrowser();
        if (withServices) services = await startServices();
    });
    afterAll(async () => {
        await Promise.all([browser?.close(), services?.close()]);
    });
    return {
        get browser() {
            if (!browser) throw new Error('the browser is there only while the tests run');
            return browser;
        },
        get services() {
            if (!services) throw new Error('the fixture server is there only while the tests of a file that asked for it run');
            return services;
        },
    };
}
