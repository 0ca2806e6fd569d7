import { describe, expect, it } from 'vitest';
import { DistanceWindow, TimeWindow } from '../src/window';

type Window = DistanceWindow | TimeWindow;

function windows(make: (first: number, last: number) => Window, first: number, last: number) {
    const window = make(first, last);
    const result: [number, number][] = [];
    for (let o = first; o <= last; o++) {
        window.moveTo(o);
        result.push([window.start, window.end]);
    }
    return result;
}

const byDistance = (positions: number[], limit: number, first = 0, last = positions.length - 1) =>
    windows((f, l) => new DistanceWindow(Float64Array.from(positions), f, l, limit), first, last);

const byTime = (times: number[], limit: number) =>
    windows((f, l) => new TimeWindow(Float64Array.from(times), f, l, limit), 0, times.length - 1);

/** The window of each index found by its definition, searched anew on both sides. */
function searched(apart: (a: number, b: number) => number, length: number, limit: number) {
    const result: [number, number][] = [];
    let start = 0;
    for (let o = 0; o < length; o++) {
        while (start + 1 < o && apart(start, o) > limit) start++;
        let end = Math.min(o + 2, length);
        while (end < length && apart(o, end) <= limit) end++;
        result.push([start, end - 1]);
    }
    return result;
}

describe('windows by distance', () => {
    it.each([
        [
            'always holds both neighbours, even beyond the limit',
            [0, 10, 20, 30],
            1,
            [
                [0, 1],
                [0, 2],
                [1, 3],
                [2, 3],
            ],
        ],
        [
            'reaches as far as the limit on each side',
            [0, 1, 2, 3, 4, 5],
            2,
            [
                [0, 2],
                [0, 3],
                [0, 4],
                [1, 5],
                [2, 5],
                [3, 5],
            ],
        ],
        ['a single index is its own window', [0], 1, [[0, 0]]],
        [
            'points at one place all belong to each other’s windows',
            [0, 0, 0, 5, 5],
            1,
            [
                [0, 2],
                [0, 2],
                [0, 3],
                [2, 4],
                [3, 4],
            ],
        ],
    ])('%s', (_name, positions, limit, expected) => {
        expect(byDistance(positions, limit)).toEqual(expected);
    });

    it('stays within first..last', () => {
        expect(byDistance([0, 1, 2, 3, 4, 5], 10, 2, 4)).toEqual([
            [2, 4],
            [2, 4],
            [2, 4],
        ]);
    });

    it('slides its end to where a search from each index ends, on uneven steps and a distance that is not a number', () => {
        const steps = [0, 0.3, 0, 0.01, 0.8, 0.05, 0.05, 0, 1.2, 0.02, 0.02, 0.4, 0.1, 0.1, 0.1, 0.6];
        const distances = steps.map((_, k) => steps.slice(0, k + 1).reduce((a, b) => a + b));
        const withNaN = distances.map((d, k) => (k >= 12 ? NaN : d));
        for (const positions of [distances, withNaN]) {
            for (const limit of [0.05, 0.1, 0.5, 1]) {
                const expected = searched((a, b) => positions[b] - positions[a], positions.length, limit);
                expect(byDistance(positions, limit)).toEqual(expected);
            }
        }
    });
});

describe('windows by time', () => {
    it('a missing or repeated time counts as far apart', () => {
        expect(byTime([0, 1000, 1000, NaN, 3000, 2000], 1500)).toEqual([
            [0, 2],
            [0, 2],
            [0, 3],
            [2, 4],
            [3, 5],
            [4, 5],
        ]);
    });

    it('is what a search from each index gives, on times that stand, go back, or are missing', () => {
        const times = [0, 1, 2, 2, 5, 4, NaN, 7, 8, 30, 31, 31, 33, 20, 40, 41].map((s) => s * 1000);
        const apart = (a: number, b: number) => {
            const dt = Math.abs(times[b] - times[a]);
            return Number.isNaN(dt) || dt === 0 ? 20_000 : dt;
        };
        expect(byTime(times, 10_000)).toEqual(searched(apart, times.length, 10_000));
    });
});
