// What browser test files set up: a bed started before their tests and closed after them. The site's files
// take one browser, and the loopback fixture server where they answer outside services from it.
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

/** A browser for the file's tests; with `services`, the loopback fixture server too. */
export function useBrowser(): BrowserBed;
export function useBrowser(options: { services: true }): ServicesBed;
export function useBrowser({ services: withServices = false } = {}): ServicesBed {
    return useBed(async () => {
        const browser = await launchBrowser();
        const services = withServices
            ? await startServices().catch(async (error: unknown) => {
                  await browser.close();
                  throw error;
              })
            : undefined;
        return {
            browser,
            get services() {
                if (!services) throw new Error('this file did not ask for the fixture server');
                return services;
            },
            close: () => Promise.all([browser.close(), services?.close()]),
        };
    });
}
