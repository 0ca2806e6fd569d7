import { GPXStatisticsGroup, parseGPX, ramerDouglasPeucker } from 'gpx';
import { describe, expect, it } from 'vitest';
import { getRouteSamples, type RouteSample } from '../../tools/travel/travel-time';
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

    describe('two routes along the same road for 5 of their 10 km, one of them reduced to few points', () => {
        const KM_PER_DEGREE = 111.195;
        type Position = { lat: number; lon: number };
        /**
         * A road of straight 1 km legs turning 250 m aside and back, a point every 10 m: due north, or due
         * east for the branch.
         */
        const road = (start: Position, km: number, heading: 'north' | 'east'): Position[] => {
            const positions: Position[] = [];
            for (let k = 0; k <= km * 100; k++) {
                const along = k / 100;
                const aside = 0.25 * (1 - Math.abs((along % 2) - 1));
                const [north, east] = heading === 'north' ? [along, aside] : [aside, along];
                const lat = start.lat + north / KM_PER_DEGREE;
                positions.push({ lat, lon: start.lon + east / (KM_PER_DEGREE * Math.cos((lat * Math.PI) / 180)) });
            }
            return positions;
        };
        /** The route samples of a file holding the positions as one track. */
        const samples = (positions: Position[]): RouteSample[] => {
            const points = positions.map(({ lat, lon }) => `<trkpt lat="${lat}" lon="${lon}"/>`).join('');
            const file = parseGPX(`<gpx version="1.1" creator="t"><trk><trkseg>${points}</trkseg></trk></gpx>`);
            const statistics = new GPXStatisticsGroup();
            statistics.add(file.getStatistics());
            return getRouteSamples(statistics);
        };
        /** The route with only the points that keep its line within 20 m: its corners. */
        const reduced = (positions: Position[]) => {
            const kept = ramerDouglasPeucker(positions, 20).map(({ point }) => point);
            expect(kept.length).toBeLessThan(positions.length / 10);
            return kept;
        };

        it.each([
            ['at 60° N', 60],
            ['near the equator', 0.5],
        ])('%s the shares stay as at full density, whichever route is reduced', (_name, lat) => {
            const shared = road({ lat, lon: 10 }, 10, 'north');
            const branching = [...shared.slice(0, 500), ...road(shared[500], 5, 'east')];
            const matrix = (a: Position[], b: Position[]) =>
                routeOverlapMatrix([{ points: samples(a) }, { points: samples(b) }]);
            const full = matrix(shared, branching);
            expect(full[0][1]).toBeCloseTo(0.5, 1);
            expect(full[1][0]).toBeCloseTo(0.5, 1);
            for (const [a, b] of [
                [reduced(shared), branching],
                [shared, reduced(branching)],
                [reduced(shared), reduced(branching)],
            ]) {
                const [[, aInB], [bInA]] = matrix(a, b);
                expect(Math.abs(aInB - full[0][1])).toBeLessThanOrEqual(0.02);
                expect(Math.abs(bInA - full[1][0])).toBeLessThanOrEqual(0.02);
            }
        });
    });
});
