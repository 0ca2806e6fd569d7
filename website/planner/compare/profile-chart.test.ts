import { describe, expect, it } from 'vitest';
import { lineSamples } from '../test/samples';
import { axisStep, elevationAxis, profileChartSvg } from './profile-chart';

const labels = (svg: string, unit: 'm' | 'km') =>
    [...svg.matchAll(new RegExp(`>(-?[\\d.]+) ${unit}</text>`, 'g'))].map((match) => Number(match[1]));

describe('profileChartSvg', () => {
    it.each([
        ['612–688 m', 612, 688, [550, 600, 650, 700, 750]],
        ['a flat profile at 500 m', 500, 500, [450, 500, 550]],
        ['below sea level', -30, 10, [-50, 0, 50]],
    ])('%s: elevation axis and step', (_name, low, high, expected) => {
        const samples = lineSamples({ lat: 45, lon: 6 }, 23.4, 0.1, 0, (km) => low + ((high - low) * km) / 23.4);
        const svg = profileChartSvg([{ color: '#e8590c', points: samples }]);
        expect(labels(svg, 'm')).toEqual(expected);
        expect(labels(svg, 'km')).toEqual([0, 5, 10, 15, 20]);
    });

    it('one series is filled beneath its line; several are lines only, each with its index', () => {
        const a = lineSamples({ lat: 45, lon: 6 }, 10, 0.1, 0, (km) => 100 + km * 10);
        const b = lineSamples({ lat: 45, lon: 6 }, 5, 0.1, 0, (km) => 300 - km * 10);
        const single = profileChartSvg([{ color: '#e8590c', points: a }]);
        expect(single).toMatch(/^<svg xmlns="http:\/\/www.w3.org\/2000\/svg" viewBox="0 0 640 200" width="100%"/);
        expect(single.match(/<polygon /g)).toHaveLength(1);
        expect(single).toContain('stroke-width="2"');
        const several = profileChartSvg(
            [
                { color: '#111111', points: a },
                { color: '#222222', points: [] },
                { color: '#333333', points: b },
            ],
            900,
            240,
        );
        expect(several).not.toContain('<polygon');
        expect([...several.matchAll(/data-i="(\d)"/g)].map((m) => m[1])).toEqual(['0', '2']);
        expect(several).toContain('viewBox="0 0 900 240"');
    });

    it('series without elevations are left out; none left gives no chart', () => {
        const bare = lineSamples({ lat: 45, lon: 6 }, 10, 0.1);
        expect(profileChartSvg([{ color: '#e8590c', points: bare }])).toBe('');
        expect(profileChartSvg([])).toBe('');
    });

    it('a colour from a file cannot break out of its attribute', () => {
        const samples = lineSamples({ lat: 45, lon: 6 }, 10, 0.1, 0, () => 100);
        const svg = profileChartSvg([{ color: '"/><script>alert(1)</script>', points: samples }]);
        expect(svg).not.toContain('<script>');
        expect(svg).toContain('&quot;/&gt;&lt;script&gt;');
    });
});

describe('axis scales', () => {
    it.each([
        [200, 4, 50],
        [23.4, 6, 5],
        [1, 6, 0.2],
        [0, 6, 1],
        [Number.NaN, 4, 1],
        [-10, 4, 1],
    ])('range %d in about %d parts: step %d', (range, parts, step) => {
        expect(axisStep(range, parts)).toBeCloseTo(step, 12);
    });

    it('the elevation range is padded and widened to 50 m', () => {
        expect(elevationAxis(612, 688)).toEqual({ lo: 550, hi: 750 });
        expect(elevationAxis(0, 2000)).toEqual({ lo: -200, hi: 2200 });
    });
});
