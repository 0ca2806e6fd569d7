import { describe, expect, it } from 'vitest';
import { formatLocalDateTime, resamplePointsByKm } from './route';
import { lineSamples } from './test/samples';

describe('resamplePointsByKm', () => {
    const route = lineSamples({ lat: 45, lon: 6 }, 2.5, 0.1);
    const kms = (step: number) => resamplePointsByKm(route, step).map((p) => Math.round(p.km * 1000) / 1000);

    it.each([
        ['step 1 on 2.5 km', 1, [0, 1, 2]],
        ['step 10', 10, [0]],
        ['step 0.5 reaches the last point', 0.5, [0, 0.5, 1, 1.5, 2, 2.5]],
    ])('%s', (_name, step, expected) => {
        expect(kms(step)).toEqual(expected);
    });

    it('repeats a point where the samples lie further apart than the step', () => {
        const sparse = lineSamples({ lat: 45, lon: 6 }, 2, 1);
        expect(resamplePointsByKm(sparse, 0.5).map((p) => p.index)).toEqual([0, 1, 1, 2, 2]);
        expect(resamplePointsByKm([], 1)).toEqual([]);
    });
});

describe('formatLocalDateTime', () => {
    it.each([
        [new Date(2026, 2, 5, 7, 0, 59), '2026-03-05T07:00'],
        [new Date(2026, 11, 31, 23, 59), '2026-12-31T23:59'],
        [new Date(987, 0, 1, 0, 5), '0987-01-01T00:05'],
    ])('%s', (date, text) => {
        expect(formatLocalDateTime(date)).toBe(text);
    });
});
