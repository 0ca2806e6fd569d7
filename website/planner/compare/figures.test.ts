import { describe, expect, it } from 'vitest';
import type { RouteSample } from '../../tools/travel/travel-time';
import { lineSamples, shiftedEast } from '../test/samples';
import { maxWindowSlope, routeOverlapMatrix } from './figures';

const pair = (metres: number, climb: number): RouteSample[] => [
    { lat: 45, lon: 6, ele: 1000, km: 0, index: 0 },
    { lat: 45.001, lon: 6, ele: 1000 + climb, km: metres / 1000, index: 1 },
];

describe('maxWindowSlope', () => {
    it.each([
        ['140 m apart: too short to count', pair(140, 30), 0],
        ['150 m apart with 30 m of climb', pair(150, 30), 20],
        ['151 m apart with 30 m of climb', pair(151, 30), (30 / 151) * 100],
        ['a descent counts like a climb', pair(151, -30), (30 / 151) * 100],
        ['no elevations', lineSamples({ lat: 45, lon: 6 }, 2, 0.05), 0],
        ['one sample', pair(150, 30).slice(0, 1), 0],
    ])('%s', (_name, samples, expected) => {
        expect(maxWindowSlope(samples)).toBeCloseTo(expected, 9);
    });

    it('compares each sample with the last one more than 300 m behind it', () => {
        // 10 % for 2 km, then a 50 m step: measured from 1.75 km (175 m) to 2.125 km (250 m), 375 m apart.
        const samples = lineSamples({ lat: 45, lon: 6 }, 3, 0.125, 0, (km) => (km <= 2 ? km * 100 : 250));
        expect(maxWindowSlope(samples)).toBeCloseTo(20, 9);
    });
});

describe('routeOverlapMatrix', () => {
    const base = lineSamples({ lat: 42, lon: 2 }, 2, 0.01);

    it('two identical routes run along each other all the way', () => {
        expect(routeOverlapMatrix([{ points: base }, { points: base }])).toEqual([
            [1, 1],
            [1, 1],
        ]);
    });

    it('a route that follows half of a longer one', () => {
        const half = base.filter((s) => s.km <= 1);
        const [[, longInShort], [shortInLong]] = routeOverlapMatrix([{ points: base }, { points: half }]);
        expect(shortInLong).toBe(1);
        expect(longInShort).toBeGreaterThan(0.45);
        expect(longInShort).toBeLessThan(0.56);
    });

    it.each([
        ['at the equator', 0],
        ['at 60° N, where a longitude cell is twice as wide in degrees', 60],
    ])('a parallel route 40 m away counts as shared %s; 200 m away does not', (_name, lat) => {
        const route = lineSamples({ lat, lon: 10 }, 3, 0.01);
        const near = routeOverlapMatrix([{ points: route }, { points: shiftedEast(route, 40) }]);
        expect(near[0][1]).toBe(1);
        expect(near[1][0]).toBe(1);
        const far = routeOverlapMatrix([{ points: route }, { points: shiftedEast(route, 200) }]);
        expect(far[0][1]).toBe(0);
    });

    it('routes far apart share nothing, a route without points shares nothing, the diagonal is 1', () => {
        const other = lineSamples({ lat: 43, lon: 2 }, 2, 0.01);
        expect(routeOverlapMatrix([{ points: base }, { points: other }, { points: [] }])).toEqual([
            [1, 0, 0],
            [0, 1, 0],
            [0, 0, 1],
        ]);
    });
});
