import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { useBrowser } from './bed';
import { openEditorWith, exportedDocument, openTool, realFile, type GPXText } from './editor-page';

const bed = useBrowser();

/** The editor (in UTC) with the files open, the first selected, and the time tool open. */
async function editorWith(...files: GPXText[]): Promise<Page> {
    const page = await openEditorWith(bed.browser, files, { timezoneId: 'UTC', locale: 'en-US' });
    await openTool(page, 3, '[data-time-panel]');
    // Once the first file is open and selected, the form is enabled.
    await expect.poll(() => page.locator('[data-time-update]').isEnabled()).toBe(true);
    return page;
}

/** Times of the first and last track point of the open file as the export writes it (ISO text). */
async function exportedSpan(page: Page): Promise<[string | undefined, string | undefined]> {
    const points = (await exportedDocument(page)).trk.flatMap((track) =>
        track.trkseg.flatMap((segment) => segment.trkpt),
    );
    await openTool(page, 3, '[data-time-panel]');
    return [points[0]?.time?.toISOString(), points.at(-1)?.time?.toISOString()];
}

const seconds = (iso: string | undefined) => new Date(iso!).getTime() / 1000;

/** The value a duration picker shows, in seconds. */
async function duration(page: Page, id: string): Promise<number> {
    const fields = page.locator(`#${id} input`);
    const values = await fields.evaluateAll((inputs) =>
        inputs.map((input) => Number.parseInt((input as HTMLInputElement).value, 10) || 0),
    );
    return values.reduce((total, value) => total * 60 + value, 0);
}

async function typeField(page: Page, selector: string, value: string): Promise<void> {
    await page.locator(selector).fill(value);
    await page.locator(selector).press('Tab');
}

describe('time tool', () => {
    it('shows the trace, moves the others with each edit, refuses a speed of zero and rewrites the times', async () => {
        const page = await editorWith(realFile('around-visnjan-with-car.gpx'));
        await expect.poll(() => page.locator('#start-time').inputValue()).toBe('06:15:50');
        expect(await page.locator('#start-date').innerText()).toContain('December 18, 2020');
        expect(await page.locator('#end-time').inputValue()).toBe('06:24:24');
        const movingTime = await duration(page, 'moving-time');
        const speed = Number(await page.locator('#speed').inputValue());
        expect(movingTime).toBeGreaterThan(0);
        expect(speed).toBeGreaterThan(0);
        // A trace with times offers no realistic times.
        expect(await page.locator('#artificial-time').count()).toBe(0);

        // Twice the speed: half the moving time, and the end comes sooner (stops included).
        await typeField(page, '#speed', String(speed * 2));
        await expect.poll(() => duration(page, 'moving-time')).toBeLessThan(movingTime);
        expect(Math.abs((await duration(page, 'moving-time')) - movingTime / 2)).toBeLessThanOrEqual(1);
        const end = await page.locator('#end-time').inputValue();
        expect(end < '06:24:24').toBe(true);
        // A new start moves the end by as much.
        await typeField(page, '#start-time', '07:00:00');
        await expect.poll(() => page.locator('#end-time').inputValue()).not.toBe(end);
        const newEnd = await page.locator('#end-time').inputValue();

        // A speed of zero is refused with a message and writes nothing.
        await typeField(page, '#speed', '0');
        await page.locator('[data-time-update]').click();
        await expect.poll(() => page.locator('[data-time-refusal]').innerText()).toContain('above zero');
        expect(await exportedSpan(page)).toEqual(['2020-12-18T06:15:50.000Z', '2020-12-18T06:24:24.000Z']);

        // Back to twice the speed, from 07:00: the trace starts then and its times are halved.
        await typeField(page, '#start-time', '07:00:00');
        await typeField(page, '#speed', String(speed * 2));
        await expect.poll(() => page.locator('[data-time-refusal]').count()).toBe(0);
        await page.locator('[data-time-update]').click();
        // The form already showed 07:00 before the click: wait for the stored document instead.
        let span: [string | undefined, string | undefined] = [undefined, undefined];
        await expect
            .poll(async () => {
                span = await exportedSpan(page);
                return span[0];
            })
            .toBe('2020-12-18T07:00:00.000Z');
        const [first, last] = span;
        expect(Math.abs(seconds(last) - seconds(first) - 257)).toBeLessThanOrEqual(2);
        expect(last!.slice(11, 19)).toBe(newEnd);
        await page.context().close();
    });

    it('creates realistic times for a trace without them from a picked date and a moving time', async () => {
        const timed = realFile('around-visnjan-with-car.gpx');
        const page = await editorWith({ name: 'untimed.gpx', text: timed.text.replace(/<time>[^<]*<\/time>/g, '') });
        await expect.poll(() => page.locator('#artificial-time').isChecked()).toBe(true);
        expect(await page.locator('#start-date').innerText()).toContain('Pick a date');
        expect(await page.locator('#moving-time input').first().inputValue()).toBe('--');

        await page.locator('#start-date').click();
        await page.locator('select[aria-label="Select a year"]').selectOption('2024');
        await page.locator('select[aria-label="Select a month"]').selectOption({ label: 'May' });
        await page.locator('[data-bits-day]:not([data-outside-month])', { hasText: /^15$/ }).click();
        await expect.poll(() => page.locator('#start-date').innerText()).toContain('May 15, 2024');
        await typeField(page, '#start-time', '09:00:00');
        // Two digits move on to the next field.
        await page.locator('#moving-time input').first().click();
        await page.keyboard.type('023000');
        await expect.poll(() => duration(page, 'moving-time')).toBe(9000);
        await expect.poll(() => page.locator('#end-time').inputValue()).toBe('11:30:00');
        expect(Number(await page.locator('#speed').inputValue())).toBeGreaterThan(0);

        await page.locator('[data-time-update]').click();
        await expect.poll(() => page.locator('#artificial-time').count()).toBe(0);
        expect(await exportedSpan(page)).toEqual(['2024-05-15T09:00:00.000Z', '2024-05-15T11:30:00.000Z']);
        await page.context().close();
    });

    it('takes a pace of 75 minutes, and is disabled unless one trace is selected', async () => {
        const page = await editorWith(realFile('Mojstrovka.gpx'), realFile('around-visnjan-with-car.gpx'));
        await expect.poll(() => page.locator('#speed').isEnabled()).toBe(true);
        await page.getByRole('menuitem', { name: 'Settings', exact: true }).click();
        await page.getByRole('menuitem', { name: /^Speed units/ }).click();
        await page.getByRole('menuitemradio', { name: 'Pace' }).click();
        await expect.poll(() => page.locator('#speed input').count()).toBe(2);
        expect(await page.locator('[data-time-panel]').innerText()).toContain('min/km');
        await page.locator('#speed input').first().focus();
        await page.keyboard.type('75');
        await expect.poll(() => page.locator('#speed input').first().inputValue()).toBe('75');

        await page.locator('#map canvas').click({ position: { x: 900, y: 200 } });
        await page.keyboard.press('Control+a');
        await expect.poll(() => page.locator('[data-time-update]').isDisabled()).toBe(true);
        expect(await page.locator('[data-time-panel]').innerText()).toContain(
            'Select a single trace to manage its time data.',
        );
        await page.context().close();
    });
});
