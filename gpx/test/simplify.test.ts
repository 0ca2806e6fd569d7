import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { pointToSegmentDistance } from '../src/geo';
import { parseGPX } from '../src/parse';
import { ramerDouglasPeucker } from '../src/simplify';
import { realGPXDir } from './fixtures';

// 60 m north of the equator, in degrees of the local projection.
const SIXTY_METRES = 60 / 111320;

describe('ramerDouglasPeucker', () => {
    it.each([
        ['no points', [], []],
        ['one point', [{ lat: 0, lon: 0 }], [undefined]],
        [
            'three collinear points',
            [
                { lat: 0, lon: 0 },
                { lat: 0, lon: 0.01 },
                { lat: 0, lon: 0.02 },
            ],
            [undefined, undefined],
        ],
        [
            'a middle point 60 m off the line',
            [
                { lat: 0, lon: 0 },
                { lat: SIXTY_METRES, lon: 0.01 },
                { lat: 0, lon: 0.02 },
            ],
            [undefined, 60, undefined],
        ],
    ])('%s', (_name, points, distances) => {
        const result = ramerDouglasPeucker(points, 50);
        expect(result.map((r) => r.distance).map((d) => (d === undefined ? d : Math.round(d * 1e6) / 1e6))).toEqual(
            distances,
        );
        if (points.length > 0) {
            expect(result[0].point).toBe(points[0]);
            expect(result.at(-1)!.point).toBe(points.at(-1));
        }
    });

    it('keeps points in input order and keeps the first of equal deviations', () => {
        const points = [0, 1, 2, 3, 4];
        const deviation = [0, 5, 5, 5, 0];
        const result = ramerDouglasPeucker(points, 1, (_a, _b, p) => deviation[p]);
        expect(result.map((r) => r.point)).toEqual([0, 1, 2, 3, 4]);
        const once = ramerDouglasPeucker(points, 1, (a, b, p) => (a === 0 && b === 4 ? deviation[p] : 0));
        expect(once.map((r) => r.point)).toEqual([0, 1, 4]);
    });

    const realFiles = readdirSync(realGPXDir).filter((name) => name.endsWith('.gpx'));
    it.each(realFiles)('by default keeps what pointToSegmentDistance keeps, at the same distances: %s', (name) => {
        const file = parseGPX(readFileSync(join(realGPXDir, name), 'utf-8'));
        for (const tolerance of [0.5, 1, 50]) {
            for (const segment of file.trk.flatMap((track) => track.trkseg)) {
                const kept = ramerDouglasPeucker(segment.trkpt, tolerance);
                expect(kept).toEqual(ramerDouglasPeucker(segment.trkpt, tolerance, pointToSegmentDistance));
            }
        }
    });

    it('a deviation must exceed the tolerance', () => {
        const result = ramerDouglasPeucker([0, 1, 2], 5, () => 5);
        expect(result.map((r) => r.point)).toEqual([0, 2]);
    });

    it('simplifies a smooth 200,000-point track without overflowing the stack', () => {
        // A gentle arc: every split leaves almost all points on one side, so recursion would go as deep as the track.
        const n = 200_000;
        const points = Array.from({ length: n }, (_, k) => {
            const x = k / n;
            return { lat: 0.02 * x * x * x * x * x * x, lon: x * 0.5 };
        });
        const result = ramerDouglasPeucker(points, 0.001, pointToSegmentDistance);
        expect(result.length).toBeGreaterThan(2);
        for (let k = 1; k < result.length; k++) {
            expect(points.indexOf(result[k].point)).toBeGreaterThan(points.indexOf(result[k - 1].point));
        }
    }, 60_000);

    it('a split that peels one point at a time goes deeper than any call stack', () => {
        const n = 20_000;
        const points = Array.from({ length: n }, (_, k) => k);
        const result = ramerDouglasPeucker(points, 0.5, (_a, b, p) => (p === b - 1 ? 2 : 1));
        expect(result.map((r) => r.point)).toEqual(points);
    }, 60_000);
});
