import { mkdirSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startStaticServer } from '../../serve/static-server.js';
import { screenshots, useBrowser } from './bed';
import { openPage } from './browser';
import { buildTestPage } from './test-page';

// The embed configurator on a page of its own: its controls change the live preview and the frame code.
const bed = useBrowser({ services: true });
let site: { url: string; close(): Promise<void> };

beforeAll(async () => {
    const here = (path: string) => fileURLToPath(new URL(path, import.meta.url));
    const outDir = here('../../build-playground-tests/');
    mkdirSync(outDir, { recursive: true });
    await buildTestPage({
        root: here('../../site/embed/browser'),
        outDir,
        settings: {},
        // The map reads the route of the embed page, and the site's sample track is served beside it.
        alias: { '$app/state': here('../../map/browser/harness/app-state.ts') },
        publicDir: here('../../static'),
    });
    site = await startStaticServer({ root: outDir });
}, 240_000);

afterAll(() => site?.close());

const code = (page: Page) => page.locator('[data-embedding-code]').textContent();
/** The options record the code's address carries. */
const codeOptions = async (page: Page) => {
    const src = (await code(page))!.match(/src="([^"]*)"/)![1];
    return JSON.parse(new URL(src, 'http://site.test').searchParams.get('options')!);
};
const barIds = (page: Page) =>
    page.evaluate(() =>
        [...document.querySelectorAll('[data-testid="file-list-horizontal"] [data-id]')].map(
            (element) => (element as HTMLElement).dataset.id,
        ),
    );

describe('the configurator', () => {
    it('previews what its controls choose and writes the code for it', async () => {
        const { page, errors } = await openPage(bed.browser, {
            baseURL: site.url,
            viewport: { width: 1100, height: 1800 },
        });
        await page.goto('/?route=/[[language]]/embed');
        await page.locator('#embedding-playground [data-embedding]').waitFor();
        await page.waitForFunction(() => (window as any)._map?.loaded());
        expect((await codeOptions(page)).theme).toBe('light');
        // The site's sample track is there from the start.
        await expect.poll(() => page.evaluate(() => !!(window as any)._map.getLayer('gpx-0-embed'))).toBe(true);

        const files = ['Mojstrovka.gpx', 'korita-zbevnica.gpx'].map(
            (name) => `${bed.services.origin}/gpx-files/${name}`,
        );
        await page.locator('#file_urls').fill(files.join(','));
        await expect.poll(() => barIds(page)).toEqual(['gpx-0-embed', 'gpx-1-embed']);
        await page.locator('#basemap').selectOption('openTopoMap');
        await page.locator('#distance-markers').check();
        expect(await codeOptions(page)).toMatchObject({ files, basemap: 'openTopoMap', distanceMarkers: true });
        await page.waitForTimeout(1000);
        await page.screenshot({ path: `${screenshots}playground.png` });

        await page.locator('#profile').uncheck();
        await expect.poll(() => page.locator('[data-bottom-bar="statistics"]').count()).toBe(1);
        expect((await page.locator('[data-bottom-bar]').boundingBox())?.height).toBe(40);

        await page.locator('#manual-camera').check();
        await expect.poll(() => code(page)).toMatch(/#[\d.]+\/[-\d.]+\/[-\d.]+\/[-\d.]+\/\d+"/);

        // Back to the untouched state: no file, the system's theme, the camera off, defaults everywhere.
        await page.locator('#manual-camera').uncheck();
        await page.locator('#profile').check();
        await page.locator('#distance-markers').uncheck();
        await page.locator('#basemap').selectOption('libertyTopo');
        await page.locator('#file_urls').fill('');
        await page.locator('input[name="theme"][value="system"]').check();
        await expect
            .poll(() => code(page))
            .toBe(
                '<iframe src="/embed?options=%7B%7D" width="100%" height="600px" frameborder="0" style="outline: none;"/>',
            );
        expect(errors).toEqual([]);
        await page.context().close();
    });
});
