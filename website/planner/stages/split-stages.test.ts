import { describe, expect, it } from 'vitest';
import { computeTravelTimes, type RouteSample, type TravelTimes } from '../../tools/travel/travel-time';
import { moveStageEnd, splitStages, type StageMode } from './split-stages';

/** A flat route of the given length, one sample every step km, at a constant speed in km/h. */
function flatRoute(lengthKm: number, stepKm = 0.5, speed = 10): TravelTimes {
    const points: RouteSample[] = [];
    for (let i = 0; i * stepKm <= lengthKm + 1e-9; i++)
        points.push({ lat: 45 + i * 0.001, lon: 6, km: i * stepKm, index: i });
    return computeTravelTimes(points, 'car', speed);
}

const ends = (travel: TravelTimes, mode: StageMode, value: number, cuts: number[] = []) =>
    splitStages(travel, mode, value, cuts).map((stage) => Math.round(travel.points[stage.end].km * 10) / 10);

describe('splitStages', () => {
    it.each([
        ['km 80 on 100 km: two stages', flatRoute(100), 'km', 80, [], [80, 100]],
        ['km 80 on 82 km: the 2 km rest stays with the stage', flatRoute(82), 'km', 80, [], [82]],
        ['km 30 on 100 km', flatRoute(100), 'km', 30, [], [30, 60, 90, 100]],
        // At 8 km/h every half-kilometre takes exactly 1/16 h.
        ['hours 6 on 6 h 11 min: one stage', flatRoute(49.5, 0.5, 8), 'hours', 6, [], [49.5]],
        ['hours 6 on 7 h: two stages', flatRoute(56, 0.5, 8), 'hours', 6, [], [48, 56]],
        ['days 3 on 9 h: three equal days', flatRoute(72, 0.5, 8), 'days', 3, [], [24, 48, 72]],
        ['days 3 after moving the first end to 40 km', flatRoute(72, 0.5, 8), 'days', 3, [40], [40, 56, 72]],
        ['a backwards cut is dropped', flatRoute(72, 0.5, 8), 'days', 3, [40, 20], [40, 56, 72]],
        ['km mode from the user cut', flatRoute(100), 'km', 30, [45], [45, 75, 100]],
        ['value 0', flatRoute(100), 'km', 0, [], []],
        ['days 0', flatRoute(100), 'days', 0, [], []],
        ['negative value', flatRoute(100), 'hours', -2, [], []],
    ] as const)('%s', (_name, travel, mode, value, cuts, expected) => {
        expect(ends(travel, mode, value, [...cuts])).toEqual(expected);
    });

    it('a route of one point, or none, gives no stages', () => {
        const one = computeTravelTimes([{ lat: 45, lon: 6, km: 0, index: 0 }], 'bike', 20);
        for (const mode of ['days', 'km', 'hours'] as const) {
            expect(splitStages(one, mode, 3, [])).toEqual([]);
            expect(splitStages(computeTravelTimes([], 'bike', 20), mode, 3, [])).toEqual([]);
        }
    });

    it('stages chain from the first to the last sample with their distance and time', () => {
        const travel = flatRoute(72, 0.5, 8);
        const stages = splitStages(travel, 'days', 3, []);
        expect(stages.map((s) => [s.start, s.end])).toEqual([
            [0, 48],
            [48, 96],
            [96, 144],
        ]);
        for (const stage of stages) {
            expect(stage.km).toBeCloseTo(24, 9);
            expect(stage.hours).toBeCloseTo(3, 9);
        }
    });

    it('a huge day count ends at once with at most one cut per sample', () => {
        const travel = flatRoute(50, 0.5, 10);
        const started = performance.now();
        const stages = splitStages(travel, 'days', 1e9, []);
        expect(performance.now() - started).toBeLessThan(1000);
        expect(stages).toHaveLength(travel.points.length - 1);
        expect(splitStages(travel, 'days', Infinity, [])).toEqual([]);
    });

    it('a stage never exceeds the maximum unless it is one step between two samples', () => {
        const travel = flatRoute(10, 2.5);
        expect(ends(travel, 'km', 1)).toEqual([2.5, 5, 7.5, 10]);
        expect(ends(travel, 'km', 4)).toEqual([2.5, 5, 7.5, 10]);
    });
});

describe('moveStageEnd', () => {
    it('keeps the ends before the moved one and drops the later ones', () => {
        const travel = flatRoute(72, 0.5, 8);
        const stages = splitStages(travel, 'days', 4, []);
        expect(moveStageEnd(stages, travel, 1, 50)).toEqual([travel.points[stages[0].end].km, 50]);
        expect(moveStageEnd(stages, travel, 0, 0)).toBeUndefined();
        expect(moveStageEnd(stages, travel, 0, Number.NaN)).toBeUndefined();
    });
});
