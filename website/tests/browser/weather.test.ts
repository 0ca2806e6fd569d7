import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { screenshots, useBrowser } from './bed';
import { centreMap, openEditorWith, openTool, realFile, type GPXText } from './editor-page';

const bed = useBrowser({ services: true });

const WEATHER = 9;

// About 30 km north from Barcelona, inside the area the official warnings cover.
const northOfBarcelona: GPXText = {
    name: 'Barcelona-Vic.gpx',
    text:
        '<?xml version="1.0"?><gpx version="1.1" creator="test" xmlns="http://www.topografix.com/GPX/1/1">' +
        '<trk><name>Barcelona - Vic</name><trkseg>' +
        Array.from(
            { length: 301 },
            (_, i) =>
                `<trkpt lat="${(41.4 + i * 0.0009).toFixed(5)}" lon="${(2.17 + i * 0.0003).toFixed(5)}"><ele>${100 + i}</ele></trkpt>`,
        ).join('') +
        '</trkseg></trk></gpx>',
};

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
    it(
        'forecasts the route, pins labels, re-applies a compared departure without asking again, drops a result for another route, and clears on close',
        { timeout: 180_000 },
        async () => {
            const page = await openEditorWith(bed.browser, [northOfBarcelona, realFile('Mojstrovka.gpx')]);
            const errors: string[] = [];
            page.on('pageerror', (error) => errors.push(error.message));
            await page.locator('[data-item="gpx-1"]').waitFor();
            const forecasts = await answerForecasts(page);
            await openTool(page, WEATHER, '[data-weather-panel]');
            const calculate = page.locator('[data-weather-calculate]');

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
            for (const text of await labels(page).allInnerTexts()) expect(text).toMatch(/^\S+ -?\d+° \d+%$/);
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
            const two = (n: number) => String(n).padStart(2, '0');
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
        },
    );

    it(
        'shows the error when the forecast fails while the warnings check still ends',
        { timeout: 120_000 },
        async () => {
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
        },
    );
});
