import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, inject, it } from 'vitest';
// The real local backend, signed in through the pinned client library.
import { startBackend } from '../../../backend/test/support.js';
import { aemetWarnings, warningsFunction } from '../../planner/weather/test/warnings-fixture';
import { screenshots, useBrowser } from './bed';
import { openPage } from './browser';
import { runForBackend, signedInStorage } from './backend-build';
import {
    centreMap,
    dropFiles,
    northOfBarcelona,
    openEditorWith,
    openTool,
    realFile,
    type GPXText,
} from './editor-page';

const bed = useBrowser({ services: true });

const WEATHER = 9;

/** Answers the forecast service from the loopback fixture; a request can be held back until released. */
async function answerForecasts(page: Page) {
    const asked: string[] = [];
    let answered = 0;
    let hold: Promise<void> | undefined;
    await page.route(/\/v1\/forecast\?/, async (route) => {
        const query = new URL(route.request().url()).search;
        asked.push(query);
        await hold;
        const reply = await fetch(`${bed.services.origin}/open-meteo/v1/forecast${query}`);
        await route.fulfill({ status: reply.status, contentType: 'application/json', body: await reply.text() });
        answered++;
    });
    return {
        asked,
        answered: () => answered,
        /** Holds the next replies back; the returned function lets them go. */
        holdBack(): () => void {
            let release!: () => void;
            hold = new Promise((resolve) => (release = resolve));
            return () => {
                hold = undefined;
                release();
            };
        },
    };
}

const labels = (page: Page) => page.locator('[data-map-label]');
const rows = (page: Page) => page.locator('[data-weather-row]');

describe('weather along the route', () => {
    it('forecasts the route, pins labels, re-applies a compared departure without asking again, drops a result for another route, and clears on close', async () => {
        const page = await openEditorWith(bed.browser, [northOfBarcelona, realFile('Mojstrovka.gpx')]);
        const errors: string[] = [];
        page.on('pageerror', (error) => errors.push(error.message));
        await page.locator('[data-item="gpx-1"]').waitFor();
        const forecasts = await answerForecasts(page);
        await openTool(page, WEATHER, '[data-weather-panel]');
        const calculate = page.locator('[data-weather-calculate]');
        // Tomorrow at nine: two hours earlier must stay inside the forecast, which starts at today's midnight.
        const tomorrow = new Date(Date.now() + 86_400_000);
        const two = (n: number) => String(n).padStart(2, '0');
        await page
            .locator('[data-weather-start]')
            .fill(`${tomorrow.getFullYear()}-${two(tomorrow.getMonth() + 1)}-${two(tomorrow.getDate())}T09:00`);

        await calculate.click();
        await expect.poll(() => rows(page).count()).toBeGreaterThan(20);
        const rowCount = await rows(page).count();
        expect(forecasts.asked).toHaveLength(1);
        const query = new URLSearchParams(forecasts.asked[0]);
        expect([...query.keys()]).toEqual([
            'latitude',
            'longitude',
            'hourly',
            'timezone',
            'timeformat',
            'forecast_days',
            'wind_speed_unit',
        ]);
        expect(query.get('latitude')!.split(',')).toHaveLength(rowCount);
        // Every place is passed within the forecast: one label each, symbol, temperature and rain.
        await expect.poll(() => labels(page).count()).toBe(rowCount);
        // Labels that would overlap are left out of sight, but each one is there.
        for (const text of await labels(page).allTextContents()) expect(text).toMatch(/^\S+ -?\d+° \d+%$/);
        const firstRow = await rows(page).first().locator('td').allInnerTexts();
        expect(firstRow[0]).toBe('0 km');
        expect(firstRow.slice(3, 5).join(' ')).toMatch(/^-?\d+° \d+%$/);
        expect(await page.locator('[data-weather-arrival]').innerText()).toMatch(/^Arrival: .+ · \dh\d\d$/);
        // No backend in this build: the warnings say they could not be checked; the forecast is there.
        await page.locator('[data-warnings-unavailable]').waitFor();
        const options = page.locator('[data-weather-compare] button');
        expect(await options.count()).toBe(6);
        expect(await options.nth(2).getAttribute('data-compare-option')).toBe('current');
        await centreMap(page, 10, 41.53, 2.0);
        await page.screenshot({ path: screenshots + 'weather-table.png' });

        // Two hours earlier, from the comparison: the field, the marked row and the times follow; no new request.
        const start = page.locator('[data-weather-start]');
        const before = await start.inputValue();
        const firstTime = () => rows(page).first().locator('td').nth(1).innerText();
        const timeBefore = await firstTime();
        await options.first().click();
        await expect.poll(() => start.inputValue()).not.toBe(before);
        const earlier = new Date(new Date(before).getTime() - 2 * 3_600_000);
        expect(await start.inputValue()).toBe(
            `${earlier.getFullYear()}-${two(earlier.getMonth() + 1)}-${two(earlier.getDate())}T${two(earlier.getHours())}:${two(earlier.getMinutes())}`,
        );
        // The comparison now spreads around the new departure, which is marked in the third row again.
        expect(await options.nth(2).getAttribute('data-compare-option')).toBe('current');
        expect(await page.locator('[data-compare-option="current"]').count()).toBe(1);
        expect(await firstTime()).not.toBe(timeBefore);
        expect(forecasts.asked).toHaveLength(1);
        await page.screenshot({ path: screenshots + 'weather-earlier.png' });

        // A calculation still running when the selection changes (both files, by the keyboard) never shows.
        const release = forecasts.holdBack();
        await calculate.click();
        await expect.poll(() => forecasts.asked.length).toBe(2);
        await page.keyboard.press('Control+a');
        await expect.poll(() => rows(page).count()).toBe(0);
        expect(await labels(page).count()).toBe(0);
        expect(await calculate.isDisabled()).toBe(false);
        release();
        await expect.poll(() => forecasts.answered()).toBe(2);
        await page.waitForTimeout(500);
        expect(await rows(page).count()).toBe(0);
        expect(await labels(page).count()).toBe(0);
        expect(await page.locator('[data-weather-error]').count()).toBe(0);
        await page.screenshot({ path: screenshots + 'weather-stale-dropped.png' });

        // The new selection, both files as one route, gets its own forecast.
        await calculate.click();
        await expect.poll(() => rows(page).count()).toBeGreaterThan(0);
        expect(forecasts.asked).toHaveLength(3);
        expect(new URLSearchParams(forecasts.asked[2]).get('longitude')!.split(',').length).toBe(
            await rows(page).count(),
        );
        await expect.poll(() => labels(page).count()).toBe(await rows(page).count());
        await page.screenshot({ path: screenshots + 'weather-both-files.png' });

        // Closing the panel takes its labels off the map.
        await page.locator(`[data-tool-button="${WEATHER}"]`).click();
        await expect.poll(() => page.locator('[data-weather-panel]').count()).toBe(0);
        expect(await labels(page).count()).toBe(0);
        expect(errors).toEqual([]);
        await page.context().close();
    });

    it('leaves out the labels that would overlap, and shows them again closer in', async () => {
        const page = await openEditorWith(bed.browser, [northOfBarcelona]);
        await page.locator('[data-item="gpx-0"]').waitFor();
        await answerForecasts(page);
        await openTool(page, WEATHER, '[data-weather-panel]');
        await page.locator('[data-weather-calculate]').click();
        await expect.poll(() => rows(page).count()).toBeGreaterThan(20);
        await expect.poll(() => labels(page).count()).toBe(await rows(page).count());
        /** The screen boxes of the labels shown. */
        const shown = () =>
            labels(page).evaluateAll((all) =>
                all
                    .filter((label) => getComputedStyle(label).visibility !== 'hidden')
                    .map((label) => label.getBoundingClientRect().toJSON() as DOMRect),
            );
        const overlapping = (boxes: DOMRect[]) =>
            boxes.some((a, i) =>
                boxes
                    .slice(i + 1)
                    .some((b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom),
            );

        await centreMap(page, 9, 41.53, 2.21);
        await expect.poll(async () => overlapping(await shown())).toBe(false);
        const far = (await shown()).length;
        expect(far).toBeGreaterThan(0);
        expect(far).toBeLessThan(await rows(page).count());
        await page.screenshot({ path: screenshots + 'weather-labels-far.png' });

        await centreMap(page, 12, 41.53, 2.21);
        await expect.poll(async () => (await shown()).length).toBeGreaterThan(far);
        expect(overlapping(await shown())).toBe(false);
        await page.screenshot({ path: screenshots + 'weather-labels-near.png' });
        await page.context().close();
    });

    it('shows the error when the forecast fails while the warnings check still ends', async () => {
        const page = await openEditorWith(bed.browser, [northOfBarcelona]);
        await page.locator('[data-item="gpx-0"]').waitFor();
        await page.route(/\/v1\/forecast\?/, (route) => route.abort('connectionreset'));
        await openTool(page, WEATHER, '[data-weather-panel]');
        await page.locator('[data-weather-calculate]').click();
        await page.locator('[data-weather-error]').waitFor();
        expect(await page.locator('[data-weather-error]').innerText()).toBe('Could not fetch the forecast.');
        expect(await rows(page).count()).toBe(0);
        expect(await labels(page).count()).toBe(0);
        // The warnings check still ran to its end.
        await page.locator('[data-warnings-unavailable]').waitFor();
        expect(await page.locator('[data-weather-calculate]').isDisabled()).toBe(false);
        await page.context().close();
    });
});

describe('official warnings from the backend', () => {
    let backend: Awaited<ReturnType<typeof startBackend>>;
    let storage: Record<string, string>;
    beforeAll(async () => {
        backend = await startBackend();
        storage = await signedInStorage(backend, 'rider@example.com');
    });
    afterAll(() => backend?.stop());

    /** The editor as a build for this backend runs it (its address and key in the build settings), signed in. */
    async function editorWithBackend(files: GPXText[]): Promise<{ page: Page; errors: string[] }> {
        const opened = await openPage(bed.browser, {
            baseURL: inject('siteUrl'),
            viewport: { width: 1280, height: 800 },
            storage,
        });
        await runForBackend(opened.page, backend);
        await opened.page.goto('/app');
        await opened.page.locator('[data-page="editor"] header').waitFor();
        await dropFiles(opened.page, files);
        await opened.page.locator('[data-item="gpx-0"]').waitFor();
        return opened;
    }

    const mapLayers = (page: Page) =>
        page.evaluate(() =>
            ((window as any)._map.getStyle().layers as { id: string; type: string }[]).map((l) => `${l.type}:${l.id}`),
        );

    it('lists the warnings met, shades their areas below the first line layer, notifies once, and takes the areas away on close', async () => {
        // In force from ten hours ago; the orange one carries texts that must stay text and a link that is not a web page.
        const start = Date.now() - 10 * 3_600_000;
        const fixture = warningsFunction((lang) =>
            aemetWarnings(lang, start).map((w) =>
                w.level === 'orange'
                    ? {
                          ...w,
                          event: '<b>Rain</b>',
                          description: '<img src=x onerror="window.pwned=1">',
                          web: 'javascript:window.pwned=2',
                      }
                    : w,
            ),
        );
        backend.setFunction('weather-warnings', fixture.handler);
        const { page, errors } = await editorWithBackend([northOfBarcelona]);
        const forecasts = await answerForecasts(page);
        await openTool(page, WEATHER, '[data-weather-panel]');
        await page.locator('[data-weather-calculate]').click();

        const cards = page.locator('[data-warning-card]');
        await expect.poll(() => cards.count()).toBe(2);
        expect(fixture.calls.map((c) => c.body.lang)).toEqual(['en']);
        expect(fixture.calls[0].body.bbox.map((v) => Math.round(v * 100) / 100)).toEqual([2.17, 41.4, 2.26, 41.67]);
        expect(await cards.evaluateAll((all) => all.map((c) => c.getAttribute('data-warning-card')))).toEqual([
            'orange',
            'yellow',
        ]);
        const orange = cards.first();
        expect(await orange.innerText()).toContain('<b>Rain</b>');
        expect(await orange.innerText()).toContain('<img src=x onerror="window.pwned=1">');
        expect(await orange.locator('img, b, [data-warning-link]').count()).toBe(0);
        const link = cards.nth(1).locator('[data-warning-link]');
        expect(await link.getAttribute('href')).toMatch(/^https:\/\/www\.aemet\.es\//);
        expect([await link.getAttribute('target'), await link.getAttribute('rel')]).toEqual([
            '_blank',
            'noopener noreferrer',
        ]);
        expect(await cards.nth(1).innerText()).toContain('Litoral de Barcelona');
        expect(await page.locator('[data-row-warning]').count()).toBeGreaterThan(0);

        // One error notice for the two (the worst is orange).
        const notice = page.locator('[data-sonner-toast]', { hasText: 'weather warnings on your route' });
        await expect.poll(() => notice.count()).toBe(1);
        expect(await notice.innerText()).toContain('2 weather warnings on your route');
        expect(await notice.getAttribute('data-type')).toBe('error');

        // The areas lie below the first line layer of the map (the file's own track here), fill then outline.
        const layers = await mapLayers(page);
        const firstLine = layers.findIndex((l) => l.startsWith('line:') && !l.includes('weather-warnings'));
        expect(layers.slice(firstLine - 2, firstLine)).toEqual([
            'fill:weather-warnings',
            'line:weather-warnings-outline',
        ]);
        await centreMap(page, 10, 41.53, 2.0);
        await page.screenshot({ path: screenshots + 'weather-warnings.png' });

        // Another departure from the comparison re-matches the warnings without asking anything or notifying again.
        await page.locator('[data-weather-compare] button').last().click();
        await expect.poll(() => page.locator('[data-compare-option="current"]').count()).toBe(1);
        expect(forecasts.asked).toHaveLength(1);
        expect(fixture.calls).toHaveLength(1);
        expect(await cards.count()).toBe(2);
        expect(
            await page.locator('[data-sonner-toast]', { hasText: 'weather warnings on your route' }).count(),
        ).toBeLessThanOrEqual(1);

        await page.locator(`[data-tool-button="${WEATHER}"]`).click();
        await expect.poll(() => page.locator('[data-weather-panel]').count()).toBe(0);
        expect((await mapLayers(page)).filter((l) => l.includes('weather-warnings'))).toEqual([]);
        expect(await page.evaluate(() => (window as any)._map.getSource('weather-warnings'))).toBeUndefined();
        expect(await page.evaluate(() => (window as any).pwned)).toBeUndefined();
        expect(errors).toEqual([]);
        await page.context().close();
    });
});
