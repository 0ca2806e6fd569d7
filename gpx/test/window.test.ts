import { describe, expect, it } from 'vitest';
import { slidingWindow } from '../src/window';

function windows(positions: number[], limit: number, first = 0, last = positions.length - 1) {
    const result: [number, number][] = [];
    slidingWindow(
        first,
        last,
        (a, b) => Math.abs(positions[b] - positions[a]),
        limit,
        (o, s, e) => {
            result[o - first] = [s, e];
        },
    );
    return result;
}

describe('slidingWindow', () => {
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
    ])('%s', (_name, positions, limit, expected) => {
        expect(windows(positions, limit)).toEqual(expected);
    });

    it('stays within first..last', () => {
        expect(windows([0, 1, 2, 3, 4, 5], 10, 2, 4)).toEqual([
            [2, 4],
            [2, 4],
            [2, 4],
        ]);
    });
});
