import type { Page } from 'playwright-core';
import { beforeAll, describe, expect, it } from 'vitest';
import type { ElevationFill } from '../../store/settings/app-settings';
import { useBed } from '../../tests/browser/bed';
import { loadTexts, shots, startTestBed } from './bed';
import { everySensorRide } from './sensors';
import { generateTrack } from '../../../gpx/bench/generated-track';
import { SHORT_SERIES } from '../profile/series';

const bed = useBed(startTestBed);
let page: Page;

beforeAll(async () => {
    page = await bed.open();
    await loadTexts(page, [{ name: 'ride.gpx', text: everySensorRide() }]);
    await page.evaluate(() => window.treeTest.selection.selectFile('gpx-0'));
    await page.waitForFunction(
        () =>
            (document.querySelector('[data-testid=elevation-profile] canvas:last-of-type') as any)?.profileChart?._chart
                ?.data.datasets[0]?.data.length > 0,
    );
});

/** Runs in the page: the chart of the profile. */
async function chartState<T>(read: string): Promise<T> {
    return page.evaluate(
        `(() => { const chart = document.querySelector('[data-testid=elevation-profile] canvas:last-of-type').profileChart._chart; return (${read}); })()`,
    ) as Promise<T>;
}

/** Settings are written to the database and come back from it; the chart follows them then. */
async function setFill(fill: ElevationFill): Promise<void> {
    await page.evaluate((fill) => window.treeTest.appSettings.elevationFill.set(fill), fill);
    await page.waitForFunction((fill) => {
        const chart = (document.querySelector('[data-testid=elevation-profile] canvas:last-of-type') as any)
            .profileChart._chart;
        const segment = chart.data.datasets[0].segment;
        const t = window.treeTest;
        return t.get(t.appSettings.elevationFill) === fill && segment !== undefined && chart.isDatasetVisible(2);
    }, fill);
}

async function plotArea() {
    const box = (await page.locator('[data-testid=elevation-profile] canvas').last().boundingBox())!;
    const area = await chartState<{ left: number; right: number; top: number; bottom: number }>('chart.chartArea');
    return { x: box.x, y: box.y, ...area };
}

describe('elevation profile', () => {
    it('builds six series; elevation has a gap where unknown and strictly increasing x', async () => {
        const series = await chartState<{
            lengths: number[];
            gap: number | null;
            sorted: boolean;
            hidden: boolean[];
        }>(`({
            lengths: chart.data.datasets.map((d) => d.data.length),
            gap: chart.data.datasets[0].data[20].y,
            sorted: chart.data.datasets[0].data.every((p, i, all) => i === 0 || p.x > all[i - 1].x),
            hidden: [1, 2, 3, 4, 5].map((k) => !chart.isDatasetVisible(k)),
        })`);
        // 61 points, the repeated one left out of every series.
        expect(series.lengths).toEqual([60, 60, 60, 60, 60, 60]);
        expect(series.gap).toBeNull();
        expect(series.sorted).toBe(true);
        expect(series.hidden).toEqual([true, true, true, true, true]);
    });

    it('shows the chosen extra series and fills by slope, surface and road category', async () => {
        await page.evaluate(() => window.treeTest.appSettings.additionalDatasets.set(['hr', 'power']));
        await setFill('surface');
        const state = await chartState<{ visible: boolean[]; colors: string[] }>(`({
            visible: [1, 2, 3, 4, 5].map((k) => chart.isDatasetVisible(k)),
            colors: [2, 25, 45].map((i) => chart.data.datasets[0].segment.backgroundColor({ p0DataIndex: i, p1DataIndex: i + 1 })),
        })`);
        expect(state.visible).toEqual([false, true, false, false, true]);
        expect(state.colors).toEqual(['#8c8c8c', '#ffffa8', '#61b55c']);
        await setFill('highway');
        const highway = await chartState<string[]>(
            `[2, 35].map((i) => { const c = chart.data.datasets[0].segment.backgroundColor({ p0DataIndex: i }); return typeof c === 'string' ? c : 'pattern'; })`,
        );
        expect(highway).toEqual(['pattern', '#73b2ff']);
        await setFill('slope');
        const slope = await chartState<string[]>(
            `[5, 45].map((i) => chart.data.datasets[0].segment.backgroundColor({ p0DataIndex: i }))`,
        );
        expect(slope[0]).not.toBe(slope[1]);
        await page.waitForTimeout(100);
        await page.screenshot({ path: `${shots}profile-slope.png` });
    });

    it('slices the statistics by dragging, and a click clears the stretch', async () => {
        const area = await plotArea();
        const y = area.y + (area.top + area.bottom) / 2;
        const at = (fraction: number) => area.x + area.left + (area.right - area.left) * fraction;
        await page.mouse.move(at(0.2), y);
        await page.mouse.down();
        await page.mouse.move(at(0.4), y, { steps: 5 });
        await page.mouse.move(at(0.6), y, { steps: 5 });
        await page.mouse.up();
        const sliced = await page.evaluate(() => {
            const t = window.treeTest;
            const value = t.get(t.slicedGPXStatistics);
            return value && { start: value[1], end: value[2], distance: value[0].distance.total };
        });
        expect(sliced).toBeTruthy();
        if (!sliced) return;
        expect(sliced.start).toBeGreaterThan(8);
        expect(sliced.end).toBeGreaterThan(sliced.start + 15);
        expect(sliced.distance).toBeGreaterThan(1);
        const chip = await page.locator('[data-chip=distance]').textContent();
        expect(chip).toContain(sliced.distance.toFixed(2));
        await page.screenshot({ path: `${shots}profile-sliced.png` });
        await page.mouse.click(at(0.5), y);
        expect(await page.evaluate(() => window.treeTest.get(window.treeTest.slicedGPXStatistics))).toBeUndefined();
    });

    it('publishes the hovered point and clears it when the pointer leaves', async () => {
        const area = await plotArea();
        await page.mouse.move(area.x + area.left + 40, area.y + area.top + 20);
        await page.waitForFunction(() => window.treeTest.get(window.treeTest.hoveredPoint) !== null);
        await page.mouse.move(5, 5);
        await page.waitForFunction(() => window.treeTest.get(window.treeTest.hoveredPoint) === null);
    });

    it('zooms with the wheel down to the smallest range, and shift-drag pans', async () => {
        const area = await plotArea();
        const middle = { x: area.x + (area.left + area.right) / 2, y: area.y + (area.top + area.bottom) / 2 };
        const full = await chartState<number>('chart.scales.x.max - chart.scales.x.min');
        await page.mouse.move(middle.x, middle.y);
        for (let i = 0; i < 30; i++) await page.mouse.wheel(0, -300);
        const zoomed = await chartState<{ min: number; max: number }>(
            '({ min: chart.scales.x.min, max: chart.scales.x.max })',
        );
        expect(zoomed.max - zoomed.min).toBeLessThan(full);
        expect(zoomed.max - zoomed.min).toBeGreaterThanOrEqual(0.999);
        await page.keyboard.down('Shift');
        await page.mouse.move(middle.x, middle.y);
        await page.mouse.down();
        await page.mouse.move(middle.x + 200, middle.y, { steps: 10 });
        await page.mouse.up();
        await page.keyboard.up('Shift');
        const panned = await chartState<{ min: number }>('({ min: chart.scales.x.min })');
        expect(panned.min).toBeLessThan(zoomed.min);
        expect(await page.evaluate(() => window.treeTest.get(window.treeTest.slicedGPXStatistics))).toBeUndefined();
    });

    it('draws changed statistics in the next frame, once, from the last of them', async () => {
        const drawn = await page.evaluate(async () => {
            const t = window.treeTest;
            const chart = (document.querySelector('[data-testid=elevation-profile] canvas:last-of-type') as any)
                .profileChart._chart;
            const update = chart.update;
            let updates = 0;
            chart.update = function (...args: unknown[]) {
                updates++;
                return update.apply(this, args);
            };
            t.selection.set([]);
            t.selection.selectFile('gpx-0');
            const sameTask = updates;
            await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
            delete chart.update;
            return { sameTask, nextFrame: updates, points: chart.data.datasets[0].data.length };
        });
        expect(drawn).toEqual({ sameTask: 0, nextFrame: 1, points: 60 });
    });

    it.each([
        ['a short ride at once', 'gpx-0', { waiting: 1, taken: 1 }],
        ['a long ride once the worker took it', 'gpx-1', { waiting: 0, taken: 1 }],
    ])(
        'draws changed statistics of %s, when a new line is on its way to the map worker',
        async (_name, file, counts) => {
            if (file === 'gpx-1' && (await page.evaluate(() => window.treeTest.fileStateCollection.size)) === 1) {
                await page.evaluate(
                    async (text) => {
                        const t = window.treeTest;
                        await t.loadFiles([new File([text], 'long.gpx')]);
                        await t.fileActionManager.whenIdle();
                    },
                    generateTrack(SHORT_SERIES + 1000),
                );
                await page.waitForFunction(() => window.treeTest.fileStateCollection.size === 2);
            }
            const drawn = await page.evaluate(async (file) => {
                const t = window.treeTest;
                const chart = (document.querySelector('[data-testid=elevation-profile] canvas:last-of-type') as any)
                    .profileChart._chart;
                const frames = () =>
                    new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
                // Drawn first with nothing on its way, so that only the change below is counted.
                t.selection.selectFile(file);
                await frames();
                const update = chart.update;
                let updates = 0;
                chart.update = function (...args: unknown[]) {
                    updates++;
                    return update.apply(this, args);
                };
                let taken!: () => void;
                t.lineSent({ once: () => {}, off: () => {} }, new Promise<void>((resolve) => (taken = resolve)));
                t.selection.set([]);
                t.selection.selectFile(file);
                await frames();
                await frames();
                const waiting = updates;
                taken();
                await frames();
                delete chart.update;
                t.selection.selectFile('gpx-0');
                await frames();
                return { waiting, taken: updates };
            }, file);
            expect(drawn).toEqual(counts);
        },
    );

    it('takes the size the statistics beside it leave before drawing new statistics, not after', async () => {
        const drawn = await page.evaluate(async () => {
            const t = window.treeTest;
            const profile = document.querySelector('[data-testid=elevation-profile]') as HTMLElement;
            const chart = (profile.querySelector('canvas:last-of-type') as any).profileChart._chart;
            const update = chart.update;
            const records: number[] = [];
            chart.update = function (...args: unknown[]) {
                records.push(chart.data.datasets.length);
                return update.apply(this, args);
            };
            const before = chart.width;
            t.selection.set([]);
            t.selection.selectFile('gpx-0');
            profile.style.width = '80%';
            await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
            await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
            delete chart.update;
            const after = { width: chart.width, container: profile.getBoundingClientRect().width };
            profile.style.width = '';
            return { narrower: after.width < before, sized: Math.abs(after.width - after.container) < 0.5, records };
        });
        expect(drawn).toEqual({ narrower: true, sized: true, records: [0, 6] });
    });
});
