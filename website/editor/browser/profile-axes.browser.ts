import { describe, expect, it } from 'vitest';
import { useBed } from '../../tests/browser/bed';
import { loadTexts, shots, startTestBed } from './bed';

// The profile's axis labels as drawn for tracks whose ticks lie closer together than one decimal tells apart.
const bed = useBed(startTestBed);

/** A straight track north with one point every `step` degrees and the given elevations. */
function track(step: number, elevations: number[]): string {
    const points = elevations.map(
        (ele, i) => `<trkpt lat="${(46 + i * step).toFixed(6)}" lon="14.5"><ele>${ele.toFixed(2)}</ele></trkpt>`,
    );
    return `<?xml version="1.0" encoding="UTF-8"?>
<gpx xmlns="http://www.topografix.com/GPX/1/1" version="1.1" creator="test"><trk><name>T</name><trkseg>${points.join('')}</trkseg></trk></gpx>`;
}

const steps = (count: number, from: number, by: number) => Array.from({ length: count }, (_, i) => from + i * by);

describe('profile axis labels', () => {
    it.each([
        // About 330 m with 30 cm of climb: ticks every 50 m and every 5 cm.
        ['a short flat walk', 'short-flat', track(0.0001, steps(31, 100, 0.01))],
        // About 33 m: ticks every few metres.
        ['a few steps', 'few-steps', track(0.00001, steps(31, 1234, 0.002))],
    ])('labels every tick of %s distinctly', async (_name, shot, text) => {
        const page = await bed.open();
        await loadTexts(page, [{ name: `${shot}.gpx`, text }]);
        await page.evaluate(() => window.treeTest.selection.selectFile('gpx-0'));
        const labels = () =>
            page.evaluate(() => {
                const chart = (document.querySelector('[data-testid=elevation-profile] canvas:last-of-type') as any)
                    ?.profileChart?._chart;
                if (!chart?.data.datasets[0]?.data.length) return undefined;
                const of = (axis: string) => chart.scales[axis].ticks.map((tick: { label: string }) => tick.label);
                return { distance: of('x') as string[], elevation: of('y') as string[] };
            });
        await expect.poll(labels).toBeDefined();
        const { distance, elevation } = (await labels())!;
        await page.screenshot({ path: `${shots}profile-axes-${shot}.png` });
        expect(distance.length).toBeGreaterThan(2);
        expect(elevation.length).toBeGreaterThan(2);
        expect(distance.every((label) => label.endsWith(' km'))).toBe(true);
        expect(new Set(distance).size).toBe(distance.length);
        expect(new Set(elevation).size).toBe(elevation.length);
        await page.context().close();
    });
});
