// The avalanche tool in the editor: the real terrain reader over the fixture server's winter scene, the
// bulletins of each day, the zone and danger layers in their places, and nothing left when it closes.
import type { Page, Route } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import {
    localDate,
    MISSING_ROWS_FROM,
    routePoint,
    sceneHeight,
    sceneLevel,
} from '../../../tests/services/generators/avalanche.js';
import { screenshots, useBrowser } from './bed';
import { openEditorWith, openTool } from './editor-page';

const AVALANCHE = 16;
const bed = useBrowser({ services: true });

/** A route north from the scene's origin over 4.2 km, a point every 25 m, with the scene's elevations. */
function winterRoute(): string {
    const points = Array.from({ length: 169 }, (_, i) => {
        const { lat, lon } = routePoint(i * 25);
        return `<trkpt lat="${lat.toFixed(7)}" lon="${lon.toFixed(7)}"><ele>${sceneHeight(lon, lat).toFixed(1)}</ele></trkpt>`;
    });
    return `<?xml version="1.0"?><gpx version="1.1" creator="test" xmlns="http://www.topografix.com/GPX/1/1"><trk><name>Winter</name><trkseg>${points.join('')}</trkseg></trk></gpx>`;
}

/** The tool's public services answered by the fixture server; `hold` delays the bulletins of a date. */
async function serveWinter(page: Page, hold: { date?: string; until?: Promise<void> } = {}): Promise<void> {
    const forward = (prefix: string) => async (route: Route) => {
        const url = new URL(route.request().url());
        if (hold.date && url.pathname.includes(`/${hold.date}-`)) await hold.until;
        const reply = await fetch(`${bed.services.origin}/avalanche${prefix}${url.pathname}${url.search}`);
        await route
            .fulfill({
                status: reply.status,
                contentType: reply.headers.get('content-type') ?? undefined,
                body: Buffer.from(await reply.arrayBuffer()),
            })
            .catch(() => undefined);
    };
    await page.route('https://tiles.mapterhorn.com/**', forward('/terrain'));
    await page.route('https://static.avalanche.report/**', forward(''));
    await page.route('https://regions.avalanches.org/**', forward(''));
    await page.route('https://api.open-meteo.com/**', forward(''));
}

/** Ids of the map's layers in drawing order, and whether each tool source is there. */
function mapLayers(page: Page): Promise<{ layers: string[]; sources: string[] }> {
    return page.evaluate(() => {
        const map = (window as any)._map;
        const layers = map.getStyle().layers.map((l: { id: string; type: string }) => `${l.type}:${l.id}`);
        const sources = ['avalanche-stretches', 'avalanche-danger'].filter((id) => map.getSource(id));
        return { layers, sources };
    });
}

const days = [0, 1, 2].map((offset) => localDate(offset));
const levelText = (level: number) => ['', '1 Low', '2 Moderate', '3 Considerable', '4 High', '5 Very high'][level];

describe('avalanches and winter', () => {
    it('classifies the route from generated terrain, judges it by the day, draws its layers in order, and clears them', async () => {
        // The bulletins of the day after tomorrow arrive only when the test lets them.
        let release!: () => void;
        const until = new Promise<void>((resolve) => (release = resolve));
        const page = await openEditorWith(bed.browser, []);
        const errors: string[] = [];
        page.on('pageerror', (error) => errors.push(error.message));
        await serveWinter(page, { date: days[2], until });
        await page.evaluate(() => (location.hash = '#13/42.70/0.90'));
        const { dropFiles } = await import('./editor-page');
        await dropFiles(page, [{ name: 'winter.gpx', text: winterRoute() }]);
        await page.locator('[data-item="gpx-0"]').waitFor();

        await openTool(page, AVALANCHE, '[data-avalanche-panel]');
        const panel = page.locator('[data-avalanche-panel]');
        await panel.locator('[data-avalanche-analyze]').click();
        await panel.locator('[data-avalanche-terrain]').waitFor();

        // The scene: runout below the 32° plane, the plane, runout below the 40° slope, the slope; the last
        // part lies in terrain tiles the server does not have.
        const zones = await panel
            .locator('[data-stretch]')
            .evaluateAll((cards) => cards.map((card) => card.getAttribute('data-stretch')));
        expect(zones).toEqual(['runout', 'steep', 'runout', 'steep']);
        const kms = await panel.locator('[data-stretch] b').allInnerTexts();
        expect(kms).toEqual([
            expect.stringMatching(/^km 0\.[67]–0\.8$/),
            expect.stringMatching(/^km 0\.8–1\.2$/),
            expect.stringMatching(/^km 1\.[78]–2\.0$/),
            expect.stringMatching(/^km 2\.0–2\.4$/),
        ]);
        expect(await panel.locator('[data-figure="max-slope"]').innerText()).toBe('40°');
        const missingFrom = ((42.71473 - routePoint(0).lat) * 111_320) / 1000;
        expect(MISSING_ROWS_FROM).toBe(3018);
        expect(await panel.locator('[data-no-terrain]').innerText()).toMatch(
            new RegExp(`No terrain data at km ${missingFrom.toFixed(1)}–4\\.2`),
        );
        expect(await panel.locator('[data-no-stretches]').count()).toBe(0);

        // Today's bulletin (or none), then each day in turn.
        const badge = panel.locator('[data-bulletin-region="ES-CT-L-04"] [data-danger-level]');
        const statuses = () =>
            panel.locator('[data-stretch]').evaluateAll((c) => c.map((e) => e.getAttribute('data-status')));
        async function expectDay(day: string) {
            const level = sceneLevel(day);
            if (level === undefined) {
                await panel.locator('[data-no-bulletin]').waitFor();
                expect(await statuses()).toEqual(['unknown', 'unknown', 'unknown', 'unknown']);
            } else {
                await expect.poll(() => badge.innerText()).toBe(levelText(level));
                expect(await panel.locator('[data-bulletin-region]').innerText()).toContain(
                    'Aran - Franja Nord Pallaresa',
                );
                // Level 4 with a wind slab on the south faces: limit 25°, all out. Level 3 with a problem of
                // the north faces only: limit 35°, the 32° plane and its runout call for caution.
                expect(await statuses()).toEqual(
                    level === 4 ? ['out', 'out', 'out', 'out'] : ['caution', 'caution', 'out', 'out'],
                );
            }
            await expect.poll(() => panel.locator('[data-daylight]').innerText()).toContain('07:45–17:30 (9.8 h)');
        }
        await expectDay(days[0]);
        await page.screenshot({ path: screenshots + 'avalanche-today.png' });

        // Switching to the held day and on at once: the held answer, arriving last, is not shown.
        await panel.locator(`[data-day="${days[2]}"]`).click();
        await panel.locator(`[data-day="${days[1]}"]`).click();
        await expectDay(days[1]);
        release();
        await page.waitForTimeout(1000);
        await expectDay(days[1]);
        expect(await panel.locator(`[data-day="${days[1]}"]`).getAttribute('aria-pressed')).toBe('true');

        // The danger map of the day: below the file's line, the stretches on top of everything.
        await page.getByRole('switch', { name: 'Danger map of the day' }).click();
        await expect
            .poll(async () => (await mapLayers(page)).sources)
            .toEqual(['avalanche-stretches', 'avalanche-danger']);
        const { layers } = await mapLayers(page);
        const firstLine = layers.findIndex((l) => l.startsWith('line:') && !l.includes('avalanche'));
        expect(layers.indexOf('fill:avalanche-danger')).toBeLessThan(layers.indexOf('line:avalanche-danger-outline'));
        expect(layers.indexOf('line:avalanche-danger-outline')).toBe(firstLine - 1);
        expect(layers[layers.length - 1]).toBe('line:avalanche-stretches');
        const dangerLevels = () =>
            page.evaluate(async () => {
                const data = await (window as any)._map.getSource('avalanche-danger').getData();
                return data.features.map((f: any) => `${f.properties.id}:${f.properties.level}`).sort();
            });
        const levelOf = (day: string) => sceneLevel(day);
        const expectedDanger = (day: string) =>
            levelOf(day) === undefined ? [] : [`ES-CT-L-01:2`, `ES-CT-L-04:${levelOf(day)}`];
        await expect.poll(dangerLevels).toEqual(expectedDanger(days[1]));
        await page.screenshot({ path: screenshots + 'avalanche-danger-map.png' });

        // A day change redraws the danger map of that day.
        await panel.locator(`[data-day="${days[0]}"]`).click();
        await expectDay(days[0]);
        await expect.poll(dangerLevels).toEqual(expectedDanger(days[0]));

        // Today's snow and weather at the start, the highest point and the end.
        const conditions = panel.locator('[data-avalanche-conditions]');
        await conditions.scrollIntoViewIfNeeded();
        expect(await conditions.locator('th').allInnerTexts()).toEqual([
            '',
            'Start\n1500 m',
            'highest point\n2086 m',
            'End\n2086 m',
        ]);
        expect(await conditions.locator('[data-conditions-row="new_snow"] td').allInnerTexts()).toEqual([
            'New snow 72 h',
            '6 cm',
            '6 cm',
            '6 cm',
        ]);
        expect(await conditions.locator('[data-conditions-row="snow_depth"] td').allInnerTexts()).toEqual([
            'Snow depth (model)',
            '85 cm',
            '95 cm',
            '105 cm',
        ]);
        await page.screenshot({ path: screenshots + 'avalanche-conditions.png' });

        // A stretch click fits the map to it.
        const before = await page.evaluate(() => location.hash);
        await panel.locator('[data-stretch]').nth(1).click();
        await expect.poll(() => page.evaluate(() => location.hash)).not.toBe(before);
        await page.screenshot({ path: screenshots + 'avalanche-stretch.png' });

        // Switching the danger map off removes it; closing the panel removes the stretches too.
        await page.getByRole('switch', { name: 'Danger map of the day' }).click();
        await expect.poll(async () => (await mapLayers(page)).sources).toEqual(['avalanche-stretches']);
        await page.getByRole('switch', { name: 'Danger map of the day' }).click();
        await expect.poll(async () => (await mapLayers(page)).sources).toHaveLength(2);
        await page.locator(`[data-tool-button="${AVALANCHE}"]`).click();
        await expect.poll(() => page.locator('[data-avalanche-panel]').count()).toBe(0);
        const after = await mapLayers(page);
        expect(after.sources).toEqual([]);
        expect(after.layers.filter((l) => l.includes('avalanche'))).toEqual([]);
        await page.screenshot({ path: screenshots + 'avalanche-closed.png' });
        expect(errors).toEqual([]);
        await page.context().close();
    });

    it('says when the bulletin could not be loaded, and loads it on the next try', async () => {
        const page = await openEditorWith(bed.browser, []);
        await serveWinter(page);
        let failing = true;
        await page.route('https://static.avalanche.report/**', async (route) => {
            if (failing) return route.fulfill({ status: 503, body: 'unavailable' });
            return route.fallback();
        });
        const { dropFiles } = await import('./editor-page');
        await dropFiles(page, [{ name: 'winter.gpx', text: winterRoute() }]);
        await page.locator('[data-item="gpx-0"]').waitFor();
        await openTool(page, AVALANCHE, '[data-avalanche-panel]');
        const panel = page.locator('[data-avalanche-panel]');
        const day = days.find((d) => sceneLevel(d) !== undefined)!;
        await panel.locator(`[data-day="${day}"]`).click();
        await panel.locator('[data-avalanche-analyze]').click();
        // France has no micro-regions here, so only the Catalan regions are missing.
        await expect
            .poll(() => panel.locator('[data-bulletin-failed]').innerText())
            .toContain('The bulletin could not be loaded (ES-CT, ES-CT-L).');
        expect(await panel.locator('[data-no-bulletin]').count()).toBe(0);
        await page.screenshot({ path: screenshots + 'avalanche-bulletin-failed.png' });

        failing = false;
        await panel.locator('[data-avalanche-analyze]').click();
        await expect.poll(() => panel.locator('[data-bulletin-region="ES-CT-L-04"]').count()).toBe(1);
        expect(await panel.locator('[data-bulletin-failed]').count()).toBe(0);
        await page.context().close();
    });
});
