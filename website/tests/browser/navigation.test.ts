import { parseGPX } from 'gpx';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, inject, it } from 'vitest';
// The real local backend, signed in through the pinned client library.
import { startBackend } from '../../../backend/test/support.js';
import { aemetWarnings, warningsFunction } from '../../planner/weather/test/warnings-fixture';
import { screenshots, useBrowser } from './bed';
import { openPage } from './browser';
import { runForBackend, signedInStorage } from './backend-build';
import { northOfBarcelona, realFile, type GPXText } from './editor-page';

const bed = useBrowser();

const route = realFile('Mojstrovka.gpx');
const points = parseGPX(route.text).trk[0].trkseg[0].trkpt.map((p) => ({
    latitude: p.getLatitude(),
    longitude: p.getLongitude(),
}));

const state = (page: Page) => page.locator('[data-navigation-state]').innerText();

/** With no network here the basemap's notice comes up over the shell's bottom buttons, and a click waiting
 *  on it keeps it open by hovering it: the notices are no part of these tests. */
const hideNotices = (page: Page) =>
    page.addStyleTag({ content: '[data-sonner-toaster] { display: none !important; }' });

/** The shell with the route opened through the file chooser and its sheet shown (its row reads `row`). */
async function openRouteSheet(
    page: Page,
    file: GPXText = route,
    row = /^Mojstrovka\n2\.7 km · \+\d+ m/,
): Promise<void> {
    await page.goto('/app');
    await hideNotices(page);
    await page.locator('[data-navigation-home]').waitFor();
    await page.locator('[data-navigation-routes]').click();
    const [chooser] = await Promise.all([
        page.waitForEvent('filechooser'),
        page.locator('[data-navigation-open-file]').click(),
    ]);
    await chooser.setFiles({ name: file.name, mimeType: 'application/gpx+xml', buffer: Buffer.from(file.text) });
    const first = page.locator('[data-navigation-route]').first();
    await expect.poll(() => first.innerText()).toMatch(row);
    await first.locator('button').first().click();
    await page.locator('[data-navigation-sheet]').waitFor();
}

describe('navigation shell', () => {
    it('follows a route with the device position: on route, off route, back, and stop saves the recording', async () => {
        const { page, errors } = await openPage(bed.browser, {
            baseURL: inject('navigationUrl'),
            viewport: { width: 390, height: 844 },
            geolocation: { ...points[0], accuracy: 8 },
            permissions: ['geolocation'],
        });
        const context = page.context();
        // The phone's way in: the routes list and the file chooser.
        await openRouteSheet(page);
        // The shell replaces the editor's bars and panels.
        expect(await page.locator('[data-tool-button]').count()).toBe(0);
        const rows = page.locator('[data-navigation-route]');
        await page.screenshot({ path: screenshots + 'navigation-sheet.png' });
        await page.locator('[data-navigation-sheet-start]').click();
        await page.locator('[data-navigation-run]').waitFor();

        // Walking the first points of the route.
        for (const point of points.slice(1, 30)) await context.setGeolocation({ ...point, accuracy: 8 });
        await expect.poll(() => state(page)).toBe('On route');

        // Fixes 300 m north of the route: off route from the second on. The browser may merge positions
        // set at once, so each poll sets one more.
        const away = { latitude: points[30].latitude + 0.0027, longitude: points[30].longitude, accuracy: 8 };
        let step = 0;
        await expect
            .poll(async () => {
                await context.setGeolocation({ ...away, latitude: away.latitude + 0.00001 * step++ });
                return state(page);
            })
            .toMatch(/^Off route: \d+ m from the track$/);
        await page.screenshot({ path: screenshots + 'navigation-off-route.png' });
        await context.setGeolocation({ ...points[31], accuracy: 8 });
        await expect.poll(() => state(page)).toBe('On route');
        expect(await page.evaluate(() => localStorage.getItem('tramvale-tracking-session'))).toContain('"recorded"');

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
    });

    it('offers back an outing a reload cut off before anything can start, and saves it as a file', async () => {
        const { page, errors } = await openPage(bed.browser, {
            baseURL: inject('navigationUrl'),
            viewport: { width: 390, height: 844 },
        });
        // The session as the engine keeps it while recording, left behind by a page that was closed.
        const startedAt = Date.UTC(2026, 6, 1, 8);
        const saved = JSON.stringify({
            route: null,
            recorded: points
                .slice(0, 20)
                .map((p, k) => ({ lat: p.latitude, lon: p.longitude, ele: 1000, time: startedAt + k * 10_000 })),
            recordedKm: 0.4,
            startedAt,
            pausedTotal: 0,
            movingMs: 190_000,
            paused: false,
            pausedAt: 0,
            activity: 'walk',
        });
        await page.addInitScript((text) => {
            if (!sessionStorage.getItem('seeded')) localStorage.setItem('tramvale-tracking-session', text);
            sessionStorage.setItem('seeded', '1');
        }, saved);
        const stored = () => page.evaluate(() => localStorage.getItem('tramvale-tracking-session'));
        const offer = page.locator('[data-navigation-interrupted]');
        await page.goto('/app');
        await hideNotices(page);
        await offer.waitFor();
        expect(await offer.innerText()).toContain('An outing was still being recorded');
        // Nothing can start meanwhile, and a reload offers it again, untouched.
        expect(await page.locator('[data-navigation-record], [data-navigation-routes]').count()).toBe(0);
        await page.reload();
        await hideNotices(page);
        await offer.waitFor();
        expect(await stored()).toBe(saved);

        await page.locator('[data-navigation-save-interrupted]').click();
        await offer.waitFor({ state: 'detached' });
        expect(await stored()).toBeNull();
        await page.locator('[data-navigation-routes]').click();
        const rows = page.locator('[data-navigation-route]');
        await expect.poll(() => rows.count()).toBe(1);
        expect(await rows.first().innerText()).toMatch(/^Track · /);
        expect(errors).toEqual([]);
        await page.context().close();
    });

    // The route climbs to about 2,000 m in Slovenia: outside the official warnings' coverage, so no warnings
    // block at all; the avalanche line only in winter. The bulletin service cannot be reached here, which the
    // line shows as no bulletin.
    it.each([
        ['January', 1, '2027-01-15T09:00:00'],
        ['June', 0, '2027-06-15T09:00:00'],
    ])('in %s the route sheet shows %i avalanche line', async (_month, lines, time) => {
        const { page, errors } = await openPage(bed.browser, {
            baseURL: inject('navigationUrl'),
            viewport: { width: 390, height: 844 },
        });
        await page.clock.setFixedTime(new Date(time));
        await openRouteSheet(page);
        await page.locator('[data-navigation-offline]').waitFor();
        await expect.poll(() => page.locator('[data-navigation-avalanche]').count()).toBe(lines);
        // The line may show before the bulletin service has failed to answer; its text follows.
        if (lines)
            await expect
                .poll(() => page.locator('[data-navigation-avalanche]').innerText())
                .toBe('No avalanche bulletin for this route');
        // The other answers have come and gone meanwhile: still no warnings block.
        await page.waitForTimeout(1000);
        expect(await page.locator('[data-navigation-warnings]').count()).toBe(0);
        expect(await page.locator('[data-navigation-avalanche]').count()).toBe(lines);
        await page.screenshot({ path: `${screenshots}navigation-sheet-${time.slice(5, 7)}.png` });
        expect(errors).toEqual([]);
        await page.context().close();
    });
});

/** The colours of the orange and yellow warning levels, as the page computes them. */
const levelColours = { orange: 'rgb(249, 115, 22)', yellow: 'rgb(250, 204, 21)' };

describe('the route sheet with the backend', () => {
    let backend: Awaited<ReturnType<typeof startBackend>>;
    let storage: Record<string, string>;
    beforeAll(async () => {
        backend = await startBackend();
        storage = await signedInStorage(backend, 'walker@example.com');
    });
    afterAll(() => backend?.stop());

    it('marks each warning met with the warning icon in its colour', async () => {
        // In force from ten hours ago: both warnings of Barcelona lie ahead of a departure now.
        const warnings = warningsFunction((lang) => aemetWarnings(lang, Date.now() - 36e6));
        backend.setFunction('weather-warnings', warnings.handler);
        const { page, errors } = await openPage(bed.browser, {
            baseURL: inject('navigationUrl'),
            viewport: { width: 390, height: 844 },
            storage,
        });
        await runForBackend(page, backend);
        await openRouteSheet(page, northOfBarcelona, /^Barcelona-Vic\n/);
        const cards = page.locator('[data-navigation-warnings] > div');
        await expect.poll(() => cards.count()).toBe(2);
        // Each card: its level's colour along its edge, and the warning icon drawn in the same colour.
        const marks = await cards.evaluateAll((all) =>
            all.map((card) => {
                const icon = card.querySelector('svg');
                return [getComputedStyle(card).borderLeftColor, icon && getComputedStyle(icon).stroke];
            }),
        );
        expect(marks.map(([edge]) => edge).sort()).toEqual(Object.values(levelColours).sort());
        for (const [edge, icon] of marks) expect(icon).toBe(edge);
        await page.screenshot({ path: `${screenshots}navigation-sheet-warnings.png` });
        expect(errors).toEqual([]);
        await page.context().close();
    });
});
