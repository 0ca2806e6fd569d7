import { parseGPX } from 'gpx';
import type { Page } from 'playwright-core';
import { describe, expect, inject, it } from 'vitest';
import { screenshots, useBrowser } from './bed';
import { openPage } from './browser';
import { realFile } from './editor-page';

const bed = useBrowser();

const route = realFile('Mojstrovka.gpx');
const points = parseGPX(route.text).trk[0].trkseg[0].trkpt.map((p) => ({
    latitude: p.getLatitude(),
    longitude: p.getLongitude(),
}));

const state = (page: Page) => page.locator('[data-navigation-state]').innerText();

describe('navigation shell', () => {
    it(
        'follows a route with the device position: on route, off route, back, and stop saves the recording',
        { timeout: 120_000 },
        async () => {
            const { page, errors } = await openPage(bed.browser, {
                baseURL: inject('navigationUrl'),
                viewport: { width: 390, height: 844 },
                geolocation: { ...points[0], accuracy: 8 },
                permissions: ['geolocation'],
            });
            const context = page.context();
            await page.goto('/app');
            await page.locator('[data-navigation-home]').waitFor();
            // The shell replaces the editor's bars and panels.
            expect(await page.locator('[data-tool-button]').count()).toBe(0);

            // The phone's way in: the routes list and the file chooser.
            await page.locator('[data-navigation-routes]').click();
            const rows = page.locator('[data-navigation-route]');
            const [chooser] = await Promise.all([
                page.waitForEvent('filechooser'),
                page.locator('[data-navigation-open-file]').click(),
            ]);
            await chooser.setFiles({
                name: route.name,
                mimeType: 'application/gpx+xml',
                buffer: Buffer.from(route.text),
            });
            await expect.poll(() => rows.count()).toBe(1);
            await expect.poll(() => rows.first().innerText()).toMatch(/^Mojstrovka\n2\.7 km · \+\d+ m/);
            await rows.first().locator('button').first().click();
            await page.locator('[data-navigation-sheet]').waitFor();
            await page.screenshot({ path: screenshots + 'navigation-sheet.png' });
            await page.locator('[data-navigation-sheet-start]').click();
            await page.locator('[data-navigation-run]').waitFor();

            // Walking the first points of the route.
            for (const point of points.slice(1, 30)) await context.setGeolocation({ ...point, accuracy: 8 });
            await expect.poll(() => state(page)).toBe('On route');

            // Two fixes 300 m north of the route: off route on the second.
            const away = { latitude: points[30].latitude + 0.0027, longitude: points[30].longitude, accuracy: 8 };
            await context.setGeolocation(away);
            await context.setGeolocation({ ...away, latitude: away.latitude + 0.00001 });
            await expect.poll(() => state(page)).toMatch(/^Off route: \d+ m from the track$/);
            await page.screenshot({ path: screenshots + 'navigation-off-route.png' });
            await context.setGeolocation({ ...points[31], accuracy: 8 });
            await expect.poll(() => state(page)).toBe('On route');
            expect(await page.evaluate(() => localStorage.getItem('tramvale-tracking-session'))).toContain(
                '"recorded"',
            );

            page.once('dialog', (dialog) => dialog.accept());
            await page.locator('[data-navigation-run-stop]').click();
            await page.locator('[data-navigation-run]').waitFor({ state: 'detached' });
            await page.locator('[data-navigation-routes]').click();
            await expect.poll(() => rows.count()).toBe(2);
            expect(await rows.nth(1).innerText()).toMatch(/^Track · Mojstrovka · /);
            expect(await page.evaluate(() => localStorage.getItem('tramvale-tracking-session'))).toBeNull();
            await page.screenshot({ path: screenshots + 'navigation-recorded.png' });
            expect(errors).toEqual([]);
            await context.close();
        },
    );
});
