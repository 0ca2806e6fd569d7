import { GPXFile, GPXGlobalStatistics } from 'gpx';
import { describe, expect, it } from 'vitest';
import { formatHours } from '../../tools/travel/travel-time';
import { coveredOffline, routeRecords } from './route-records';

function statistics(points: number, km = 1, gain = 10): GPXGlobalStatistics {
    const global = new GPXGlobalStatistics();
    global.length = points;
    global.distance.total = km;
    global.elevation.gain = gain;
    global.extendBounds({ lat: 42, lon: 1 });
    global.extendBounds({ lat: 42.1, lon: 1.2 });
    return global;
}

describe('routeRecords', () => {
    it('keeps files with two points or more, named "—" without a name', () => {
        const named = new GPXFile();
        named.metadata.name = 'Coll';
        const hidden = new GPXFile();
        hidden.setHidden(true);
        const records = routeRecords([
            { id: 'a', file: named, statistics: statistics(2, 12.34, 456.6) },
            { id: 'b', file: new GPXFile(), statistics: statistics(1) },
            { id: 'c', file: hidden, statistics: statistics(5) },
            { id: 'd', file: new GPXFile() },
        ]);
        expect(records.map((r) => [r.id, r.name, r.hidden])).toEqual([
            ['a', 'Coll', false],
            ['c', '—', true],
        ]);
        expect(records[0]).toMatchObject({ km: 12.34, gain: 456.6, bounds: [1, 42, 1.2, 42.1] });
    });
});

describe('coveredOffline', () => {
    const route: [number, number, number, number] = [1, 42, 1.2, 42.1];
    it.each([
        ['an area around it', [[0.9, 41.9, 1.3, 42.2]], true],
        ['an area with the same box', [route], true],
        ['an area cutting it', [[1.1, 41.9, 1.3, 42.2]], false],
        [
            'two areas each holding half',
            [
                [0.9, 41.9, 1.1, 42.2],
                [1.1, 41.9, 1.3, 42.2],
            ],
            false,
        ],
        ['no areas', [], false],
    ] as [string, [number, number, number, number][], boolean][])('%s', (_name, boxes, covered) => {
        expect(
            coveredOffline(
                boxes.map((bounds) => ({ bounds })),
                route,
            ),
        ).toBe(covered);
    });
});

it.each([
    [0, '0h00'],
    [3.0833, '3h05'],
    [1.999, '2h00'],
])('%s hours read %s', (hours, text) => expect(formatHours(hours)).toBe(text));
