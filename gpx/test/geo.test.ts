import { describe, expect, it } from 'vitest';
import {
    getClosestLinePoint,
    haversineDistance,
    lonLatToTile,
    pointToSegmentDistance,
    projectedPointOnSegment,
    type ClosestPointAnswer,
} from '../src/geo';

describe('haversineDistance', () => {
    it('measures one degree of longitude on the equator', () => {
        expect(haversineDistance({ lat: 0, lon: 0 }, { lat: 0, lon: 1 })).toBeCloseTo(111195.08, 2);
    });

    it('takes a point record or anything that carries its coordinates as attributes', () => {
        const a = { attributes: { lat: 46.0, lon: 14.0 } };
        expect(haversineDistance(a, { lat: 46.0, lon: 14.0 })).toBe(0);
    });

    it('stays finite for antipodes', () => {
        expect(haversineDistance({ lat: 0, lon: 0 }, { lat: 0, lon: 180 })).toBeCloseTo(Math.PI * 6371008.8, 3);
    });
});

describe('pointToSegmentDistance and projectedPointOnSegment', () => {
    const a = { lat: 0, lon: 0 };
    const b = { lat: 0, lon: 0.01 };

    it.each([
        ['beside the middle', { lat: 0.001, lon: 0.005 }, 111.32, { lat: 0, lon: 0.005 }],
        ['beyond b', { lat: 0, lon: 0.02 }, 1113.2, b],
        ['before a', { lat: 0, lon: -0.01 }, 1113.2, a],
        ['on the segment', { lat: 0, lon: 0.003 }, 0, { lat: 0, lon: 0.003 }],
    ])('a point %s', (_name, p, metres, foot) => {
        expect(pointToSegmentDistance(a, b, p)).toBeCloseTo(metres, 6);
        const projected = projectedPointOnSegment(a, b, p);
        expect(projected.lat).toBeCloseTo(foot.lat, 12);
        expect(projected.lon).toBeCloseTo(foot.lon, 12);
    });

    it('coinciding ends give the distance to a and a itself', () => {
        const p = { lat: 0.001, lon: 0 };
        expect(pointToSegmentDistance(a, a, p)).toBeCloseTo(111.32, 6);
        expect(projectedPointOnSegment(a, a, p)).toEqual(a);
    });
});

describe('lonLatToTile', () => {
    it.each([
        [0, 0, 0, [0, 0]],
        [0, 0, 1, [1, 1]],
        [180, 0, 1, [0, 1]],
        [-180, 0, 1, [0, 1]],
        [-0.0001, 0.0001, 1, [0, 0]],
        [14.5, 46.05, 12, [2212, 1456]],
    ])('(%f, %f) at zoom %i', (lon, lat, zoom, tile) => {
        expect(lonLatToTile(lon, lat, zoom)).toEqual(tile);
    });
});

describe('getClosestLinePoint', () => {
    const line = [
        { lat: 0, lon: 0 },
        { lat: 0, lon: 0.01 },
        { lat: 0.01, lon: 0.01 },
    ];

    it('a single point is the answer, at an infinite distance', () => {
        const out: Partial<ClosestPointAnswer> = {};
        expect(getClosestLinePoint([line[0]], { lat: 1, lon: 1 }, out)).toBe(line[0]);
        expect(out).toEqual({ before: true, index: 0, distance: Infinity });
    });

    it.each([
        ['near the first end of the first piece', { lat: 0.0001, lon: 0.002 }, 0, true, 0],
        ['near the second end of the first piece', { lat: -0.0001, lon: 0.008 }, 1, false, 1],
        ['near the far end of the second piece', { lat: 0.009, lon: 0.0101 }, 2, false, 2],
    ])('a location %s', (_name, location, point, before, index) => {
        const out: Partial<ClosestPointAnswer> = {};
        expect(getClosestLinePoint(line, location, out)).toBe(line[point]);
        expect(out.before).toBe(before);
        expect(out.index).toBe(index);
        expect(out.distance).toBeCloseTo(
            pointToSegmentDistance(line[index - (before ? 0 : 1)], line[index + (before ? 1 : 0)], location),
            9,
        );
    });

    it('a tie between pieces keeps the earlier one', () => {
        const out: Partial<ClosestPointAnswer> = {};
        getClosestLinePoint(line, line[1], out);
        expect(out).toEqual({ before: false, index: 1, distance: 0 });
    });
});
