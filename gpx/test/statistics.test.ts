import { describe, expect, it } from 'vitest';
import { parseGPX } from '../src/parse';
import {
    GPXGlobalStatistics,
    GPXStatisticsGroup,
    MeasuredColumns,
    prepareColumns,
    TrackSegmentStatistics,
} from '../src/statistics';
import { line, point, T0, type PointOptions } from './points';

const statisticsOf = (points: ReturnType<typeof line>) => new TrackSegmentStatistics(points);

describe('segment statistics', () => {
    it('a segment without points has zero totals and the untouched bounds', () => {
        const { global, local } = statisticsOf([]);
        expect(global.length).toBe(0);
        expect(global.distance).toEqual({ moving: 0, total: 0 });
        expect(global.time).toEqual({ moving: 0, total: 0 });
        expect(global.speed).toEqual({ moving: 0, total: 0 });
        expect(global.elevation).toEqual({ gain: 0, loss: 0 });
        expect(global.bounds).toEqual({ southWest: { lat: 90, lon: 180 }, northEast: { lat: -90, lon: -180 } });
        expect(local.data).toEqual([]);
    });

    it.each([
        ['1 km in 60 s is moving', 60, true, 60],
        ['1 km in 1 s (3,600 km/h) is a jump', 1, false, 3600],
        ['1 km in 2.5 s (1,440 km/h) is still moving', 2.5, true, 1440],
        ['1 km in 7,000 s (0.51 km/h) is still moving', 7000, true, 3600 / 7000],
        ['1 km in 7,400 s (0.49 km/h) is standing', 7400, false, 3600 / 7400],
    ])('%s', (_name, seconds, moving, speed) => {
        const { global } = statisticsOf(line([0, 1], (k) => ({ t: k * seconds })));
        expect(global.distance.total).toBeCloseTo(1, 6);
        expect(global.time.total).toBe(seconds);
        expect(global.distance.moving).toBeCloseTo(moving ? 1 : 0, 6);
        expect(global.time.moving).toBe(moving ? seconds : 0);
        expect(global.speed.total).toBeCloseTo(speed, 3);
        expect(global.speed.moving).toBeCloseTo(moving ? speed : 0, 3);
    });

    it('measures a segment alike whatever was measured before it', () => {
        const short = line([0, 0.02, 0.05, 0.05, 0.09], (k) => ({
            t: [0, 8, 20, undefined, 40][k],
            ele: [100, undefined, 104, 101, 99][k],
            hr: 120 + k,
        }));
        const before = statisticsOf(short);
        const kms = Array.from({ length: 50 }, (_, k) => k * 0.01);
        statisticsOf(line(kms, (k) => ({ t: 50 - k, ele: 500 + ((k * 37) % 11), atemp: k })));
        const after = statisticsOf(short);
        expect(after.global).toEqual(before.global);
        expect(after.local.columns).toEqual(before.local.columns);
    });

    it.each([
        ['longer than', 80],
        ['as long as', 50],
        ['shorter than', 20],
        ['over twice as long as', 120],
    ])('columns written ahead %s the segment serve one measuring, as fresh ones would', (_name, length) => {
        // Untimed first and last points: their total time stays 0 and their speed unknown.
        const points = line(
            Array.from({ length: 50 }, (_, k) => k * 0.01),
            (k) => ({ t: k === 0 || k === 49 ? undefined : k * 5, ele: k % 9 === 0 ? undefined : 300 + k }),
        );
        const fresh = statisticsOf(points);
        prepareColumns(length);
        const first = statisticsOf(points);
        const second = statisticsOf(points);
        for (const { local } of [first, second]) {
            expect(local.columns).toEqual(fresh.local.columns);
            expect(local.columns.speed[0]).toBeNaN();
        }
        expect(first.global).toEqual(fresh.global);
        expect(second.local.columns.gain.buffer).not.toBe(first.local.columns.gain.buffer);
        // Columns more than twice as long are left for a longer segment.
        for (const { local } of [first, second])
            expect(local.columns.gain.buffer.byteLength).toBeLessThanOrEqual(8 * 2 * points.length);
    });

    it('standing still for 10 s is not moving', () => {
        const { global } = statisticsOf(line([0, 0], (k) => ({ t: k * 10 })));
        expect(global.time).toMatchObject({ moving: 0, total: 10 });
    });

    it('a point without a time breaks the moving steps on both sides', () => {
        const { global, local } = statisticsOf(line([0, 1, 2, 3], (k) => (k === 2 ? {} : { t: k * 60 })));
        expect(local.data.map((d) => d.time.total)).toEqual([0, 60, 0, 180]);
        expect(global.time.moving).toBe(60);
        expect(global.distance.moving).toBeCloseTo(1, 6);
        expect(global.time.start).toEqual(new Date(T0));
        expect(global.time.end).toEqual(new Date(T0 + 180_000));
    });

    it('cumulative values and bounds', () => {
        const points = [point(46, 14, { t: 0 }), point(46.01, 14.02, { t: 120 }), point(45.99, 14.01, { t: 240 })];
        const { global, local } = statisticsOf(points);
        expect(global.bounds).toEqual({ southWest: { lat: 45.99, lon: 14 }, northEast: { lat: 46.01, lon: 14.02 } });
        expect(local.data[2].distance.total).toBeCloseTo(global.distance.total, 12);
        expect(local.data[1].distance.total).toBeGreaterThan(0);
        expect(local.points).toEqual(points);
    });

    it.each([
        ['heart rate 120, 0, 140: zero is no reading', 'hr', [120, 0, 140], 130, 2],
        ['temperature 2, 0, -2: 0 °C is a reading', 'atemp', [2, 0, -2], 0, 3],
        ['temperature 0 at every point', 'atemp', [0, 0, 0], 0, 3],
        ['cadence 80, absent, 90', 'cad', [80, undefined, 90], 85, 2],
        ['power 200, 0, 250: zero is no reading', 'power', [200, 0, 250], 225, 2],
    ] as const)('sensor average: %s', (_name, key, values, avg, count) => {
        const { global } = statisticsOf(line([0, 0.1, 0.2], (k) => ({ [key]: values[k] })));
        expect(global[key].avg).toBeCloseTo(avg, 12);
        expect(global[key].count).toBe(count);
    });

    it('a step’s distance belongs to the way tags of the point where it starts', () => {
        const tags: Record<string, string>[] = [
            { surface: 'asphalt' },
            { surface: 'gravel', highway: 'track' },
            { surface: 'asphalt' },
            {},
        ];
        const { global } = statisticsOf(line([0, 1, 3, 6], (k) => ({ tags: tags[k] })));
        expect(Object.keys(global.extensions).sort()).toEqual(['highway', 'surface']);
        expect(global.extensions.surface.asphalt).toBeCloseTo(4, 6);
        expect(global.extensions.surface.gravel).toBeCloseTo(2, 6);
        expect(global.extensions.highway.track).toBeCloseTo(2, 6);
    });

    it('a long segment measures alike from its points and from columns of their values', () => {
        // Points 1 m apart, with way tags at the first and last points and where the measuring of points may
        // start a new run of them, zero readings here and there, a point without a time.
        const places = [0, 4095, 4096, 8191, 8192, 9999];
        const points = line(
            Array.from({ length: 10_000 }, (_, k) => k * 0.001),
            (k) => ({
                t: k === 5000 ? undefined : k,
                ele: 100 + (k % 7),
                hr: k % 3 === 0 ? 0 : 120,
                atemp: k % 5 === 0 ? 0 : 20,
                tags: places.includes(k) ? { surface: `at ${k}` } : undefined,
            }),
        );
        const own = statisticsOf(points);
        // Filled last to first: the columns take the points in any order.
        const columns = new MeasuredColumns(points.length);
        for (let k = points.length - 1; k >= 0; k--) columns.setPoint(k, points[k]);
        const measured = TrackSegmentStatistics.ofColumns(columns);
        expect(measured.global).toStrictEqual(own.global);
        expect(measured.local.columns).toStrictEqual(own.local.columns);
        expect(measured.local.points).toEqual([]);
        // Every tagged point but the last starts a step of 1 m.
        const surfaces = own.global.extensions.surface;
        expect(Object.keys(surfaces).sort()).toEqual(
            places
                .slice(0, -1)
                .map((k) => `at ${k}`)
                .sort(),
        );
        for (const km of Object.values(surfaces)) expect(km).toBeCloseTo(0.001, 9);
    });

    it('local speed over a 10 s window', () => {
        // 100 m every 10 s (36 km/h), then standing for 30 s on the last position.
        const { local } = statisticsOf(line([0, 0.1, 0.2, 0.3, 0.3], (k) => ({ t: k === 4 ? 60 : k * 10 })));
        expect(local.data[1].speed).toBeCloseTo(36, 6);
        // The last window reaches back to the previous point only: standing.
        expect(local.data[3].speed).toBeCloseTo((3600 * 0.1) / 40, 6);
        expect(local.data[4].speed).toBe(0);
        const untimed = statisticsOf(line([0, 0.1]));
        expect(untimed.local.data.map((d) => d.speed)).toEqual([undefined, undefined]);
    });
});

describe('elevation gain, loss and slopes', () => {
    it('two points 1 km apart at 100 m and 120 m', () => {
        const { global, local } = statisticsOf(line([0, 1], (k) => ({ ele: [100, 120][k] })));
        expect(global.elevation).toEqual({ gain: 20, loss: 0 });
        for (const d of local.data) {
            expect(d.slope.segment).toBeCloseTo(2, 6);
            expect(d.slope.at).toBeCloseTo(2, 6);
            expect(d.slope.length).toBeCloseTo(1, 6);
        }
    });

    it.each([
        ['a peak 30 m above the line is a key point', 130, { gain: 30, loss: 30 }, [30, 30]],
        [
            '15 m is below the tolerance: one stretch smoothed by the 0.1 km window (mean 105 m)',
            115,
            { gain: 5, loss: 5 },
            [5, 5],
        ],
    ])('%s', (_name, middle, totals, gainAtMiddleAndEnd) => {
        const { global, local } = statisticsOf(line([0, 1, 2], (k) => ({ ele: [100, middle, 100][k] })));
        expect(global.elevation.gain).toBeCloseTo(totals.gain, 9);
        expect(global.elevation.loss).toBeCloseTo(totals.loss, 9);
        expect(local.data[1].elevation.gain).toBeCloseTo(gainAtMiddleAndEnd[0], 9);
        expect(local.data[2].elevation.gain).toBeCloseTo(gainAtMiddleAndEnd[1], 9);
    });

    it('slope per stretch between key points', () => {
        const { local } = statisticsOf(line([0, 1, 2], (k) => ({ ele: [100, 130, 100][k] })));
        expect(local.data.map((d) => Math.round(d.slope.segment * 1e6) / 1e6)).toEqual([3, -3, -3]);
    });

    it('smooths noise below the window but keeps real climbs', () => {
        // 1 km climbing 100 m, with ±1 m noise every 10 m.
        const kms = Array.from({ length: 101 }, (_, k) => k / 100);
        const { global } = statisticsOf(line(kms, (k) => ({ ele: 100 + k + (k % 2 ? 1 : -1) * (k === 100 ? 0 : 1) })));
        expect(global.elevation.gain).toBeGreaterThan(99);
        expect(global.elevation.gain).toBeLessThan(102);
        expect(global.elevation.loss).toBeLessThan(2);
    });

    it.each([
        ['the first point lacks an elevation', [undefined, 1500, 1500, 1500], { gain: 0, loss: 0 }],
        ['the last point lacks an elevation', [1500, 1500, 1500, undefined], { gain: 0, loss: 0 }],
        ['a middle point lacks an elevation', [1500, undefined, 1520, 1520], { gain: 20, loss: 0 }],
        ['no point has an elevation', [undefined, undefined, undefined, undefined], { gain: 0, loss: 0 }],
    ])('a missing elevation is unknown, not 0 m: %s', (_name, elevations, totals) => {
        const { global, local } = statisticsOf(line([0, 1, 2, 3], (k) => ({ ele: elevations[k] })));
        expect(global.elevation.gain).toBeCloseTo(totals.gain, 9);
        expect(global.elevation.loss).toBeCloseTo(totals.loss, 9);
        for (const d of local.data) {
            expect(Math.abs(d.slope.at)).toBeLessThanOrEqual(2 + 1e-9);
            expect(Math.abs(d.slope.segment)).toBeLessThanOrEqual(2 + 1e-9);
        }
    });

    it('a window averages only the elevations present', () => {
        // Points 40 m apart: the middle one’s 0.1 km window holds all three.
        const { global } = statisticsOf(line([0, 0.04, 0.08, 1], (k) => ({ ele: [1500, undefined, 1510, 1510][k] })));
        expect(global.elevation.gain).toBeCloseTo(10, 9);
        expect(global.elevation.loss).toBe(0);
    });
});

describe('slices', () => {
    const points = line([0, 1, 2, 3, 4], (k) => ({ t: k * 60, ele: 100 + 10 * k, hr: 100 + k }));
    const statistics = statisticsOf(points);

    it.each([
        ['negative start is clamped', -3, 2, 0, 2],
        ['an end past the last point is clamped', 2, 99, 2, 4],
        ['a middle range', 1, 3, 1, 3],
    ])('%s', (_name, start, end, from, to) => {
        const slice = statistics.sliced(start, end);
        const a = statistics.local.data[from];
        const b = statistics.local.data[to];
        expect(slice.length).toBe(to - from + 1);
        expect(slice.distance.total).toBeCloseTo(b.distance.total - a.distance.total, 12);
        expect(slice.time.total).toBe(b.time.total - a.time.total);
        expect(slice.time.start).toEqual(points[from].time);
        expect(slice.time.end).toEqual(points[to].time);
        expect(slice.elevation.gain).toBeCloseTo(b.elevation.gain - a.elevation.gain, 9);
        expect(slice.speed.total).toBeCloseTo(60, 6);
        expect(slice.hr).toEqual(statistics.global.hr);
        expect(slice.bounds).toEqual(statistics.global.bounds);
        expect(slice.extensions).toEqual({});
    });

    it.each([
        ['a start past the end', 5, 9],
        ['an end before the start', 3, 2],
    ])('%s gives an empty record', (_name, start, end) => {
        expect(statistics.sliced(start, end)).toEqual(new GPXGlobalStatistics());
    });

    it('a slice ending at an untimed point spans its timed points, never a negative time', () => {
        const partly = statisticsOf(line([0, 1, 2, 3], (k) => ({ t: [0, 60, 120, undefined][k] })));
        const slice = partly.sliced(1, 3);
        expect(slice.time.total).toBe(60);
        expect(slice.time.start).toEqual(new Date(T0 + 60_000));
        expect(slice.time.end).toEqual(new Date(T0 + 120_000));
        const untimed = statisticsOf(line([0, 1, 2])).sliced(1, 2);
        expect(untimed.time).toEqual({ moving: 0, total: 0 });
        expect(untimed.speed.total).toBe(0);
    });

    it('the whole range is the segment’s own record', () => {
        expect(statistics.sliced(0, 99)).toBe(statistics.global);
    });
});

describe('merging', () => {
    it('sums totals, spans times, recomputes speeds and weighs averages', () => {
        const a = statisticsOf(line([0, 1], (k) => ({ t: k * 60, hr: 100, tags: { surface: 'asphalt' } }))).global;
        const b = statisticsOf([
            point(1, 1, { t: 600, hr: 160, atemp: 0, tags: { surface: 'asphalt' } }),
            point(1, 1 + 2 / 111.19508, { t: 720, hr: 160, atemp: 0 }),
        ]).global;
        const merged = new GPXGlobalStatistics().mergeWith(a).mergeWith(b);
        expect(merged.length).toBe(4);
        expect(merged.distance.total).toBeCloseTo(3, 3);
        expect(merged.time.total).toBe(180);
        expect(merged.time.start).toEqual(new Date(T0));
        expect(merged.time.end).toEqual(new Date(T0 + 720_000));
        expect(merged.speed.total).toBeCloseTo((3 / 180) * 3600, 1);
        expect(merged.hr).toEqual({ avg: 130, count: 4 });
        expect(merged.atemp).toEqual({ avg: 0, count: 2 });
        expect(merged.bounds.southWest).toEqual({ lat: 0, lon: 0 });
        expect(merged.bounds.northEast.lat).toBe(1);
        expect(merged.extensions.surface.asphalt).toBeCloseTo(3, 3);
    });

    it('merging an empty record changes nothing but a copy of the bounds', () => {
        const a = statisticsOf(line([0, 1], (k) => ({ t: k * 60 }))).global;
        expect(a.clone().mergeWith(new GPXGlobalStatistics())).toEqual(a);
        expect(new GPXGlobalStatistics().mergeWith(new GPXGlobalStatistics())).toEqual(new GPXGlobalStatistics());
    });
});

describe('groups', () => {
    const first = statisticsOf(line([0, 1, 2], (k) => ({ t: k * 60, ele: 100 + 10 * k })));
    const empty = statisticsOf([]);
    const second = statisticsOf(line([5, 6, 7, 8], (k) => ({ t: 600 + k * 60, ele: 200 })));
    const group = new GPXStatisticsGroup();
    group.add(first);
    group.add(empty);
    group.add(second);

    it('addresses points by one global index', () => {
        expect(group.global.length).toBe(7);
        const p = group.getTrackPoint(4)!;
        expect(p.trkpt).toBe(second.local.points[1]);
        expect(p.distance.total).toBeCloseTo(first.global.distance.total + 1, 6);
        expect(p.time.total).toBe(first.global.time.total + 60);
        expect(p.elevation.gain).toBeCloseTo(first.global.elevation.gain, 9);
        expect(group.getTrackPoint(7)).toBeUndefined();
        expect(group.getTrackPoint(-1)).toBeUndefined();
        expect(group.getTrackPoint(2)!.trkpt).toBe(first.local.points[2]);
        expect(group.getTrackPoint(3)!.trkpt).toBe(second.local.points[0]);
    });

    it('adding a group adds its segments in order', () => {
        const outer = new GPXStatisticsGroup();
        outer.add(first);
        outer.add(group);
        expect(outer.statistics).toEqual([first, first, empty, second]);
        expect(outer.cumulative.map((c) => c.length)).toEqual([0, 3, 6, 6]);
    });

    it.each([
        ['within one segment', 0, 1],
        ['across the segments', 1, 5],
        ['everything and beyond', -10, 100],
        ['the second segment alone', 3, 6],
    ])('a slice %s equals the merged slices', (_name, start, end) => {
        const slice = group.sliced(start, end);
        const expected = new GPXGlobalStatistics();
        if (start <= 2) expected.mergeWith(first.sliced(Math.max(0, start), Math.min(2, end)));
        if (end >= 3) expected.mergeWith(second.sliced(Math.max(0, start - 3), Math.min(3, end - 3)));
        expect(slice).toEqual(expected);
    });

    it('visits every point with its cumulative distance and global index', () => {
        const seen: [number, number][] = [];
        group.forEachTrackPoint((_p, distance, _speed, _slope, index) => seen.push([index, Math.round(distance)]));
        expect(seen).toEqual([
            [0, 0],
            [1, 1],
            [2, 2],
            [3, 2],
            [4, 3],
            [5, 4],
            [6, 5],
        ]);
    });
});

describe('a temperature of 0 °C', () => {
    it('is a reading in the statistics, while a heart rate of 0 is not; export writes both', () => {
        const frozen = point(0, 0, { atemp: 0, hr: 0 });
        expect(frozen.getTemperature()).toBe(0);
        expect(frozen.getHeartRate()).toBeUndefined();
        expect(frozen.toTrackPointType().extensions?.['gpxtpx:TrackPointExtension']).toEqual({
            'gpxtpx:atemp': 0,
            'gpxtpx:hr': 0,
        });
    });
});

describe('statistics of a document', () => {
    it('a file groups every segment’s statistics in document order; a segment computes anew on each call', () => {
        const file = parseGPX(`<?xml version="1.0"?>
<gpx version="1.1" creator="test" xmlns="http://www.topografix.com/GPX/1/1">
  <trk><trkseg><trkpt lat="0" lon="0"/><trkpt lat="0" lon="0.01"/></trkseg><trkseg/></trk>
  <trk><trkseg><trkpt lat="1" lon="0"/><trkpt lat="1" lon="0.01"/><trkpt lat="1" lon="0.02"/></trkseg></trk>
</gpx>`);
        const group = file.getStatistics();
        expect(group.statistics.map((s) => s.global.length)).toEqual([2, 0, 3]);
        expect(group.getTrackPoint(2)!.trkpt).toBe(file.trk[1].trkseg[0].trkpt[0]);
        const segment = file.trk[0].trkseg[0];
        expect(segment.getStatistics()).not.toBe(segment.getStatistics());
        expect(segment.getStatistics().global).toEqual(group.statistics[0].global);
    });
});

describe('statistics taken over for another version of the points', () => {
    const options = (k: number): PointOptions => ({
        t: k * 30,
        ele: 100 + k,
        hr: 120,
        cad: 80,
        atemp: 0,
        power: 200,
        tags: k === 1 ? { surface: 'gravel', highway: 'track' } : {},
    });
    const statistics = statisticsOf(line([0, 0.1, 0.2], options));
    const changed = (change: (o: PointOptions) => PointOptions) =>
        line([0, 0.1, 0.2], (k) => (k === 1 ? change(options(k)) : options(k)));

    it('copies of the same points take the statistics over', () => {
        const copy = line([0, 0.1, 0.2], options);
        const taken = statistics.forPoints(copy)!;
        expect(taken.local.columns).toBe(statistics.local.columns);
        expect(taken.global).toBe(statistics.global);
        expect(taken.local.points).toEqual(copy);
        expect(taken.local.points).not.toBe(copy);
    });

    it('way tags in another order are the same tags', () => {
        expect(
            statistics.forPoints(changed((o) => ({ ...o, tags: { highway: 'track', surface: 'gravel' } }))),
        ).toBeDefined();
    });

    it.each([
        ['a moved point', (o: PointOptions) => o, [0, 0.11, 0.2]],
        ['another elevation', (o: PointOptions) => ({ ...o, ele: 1 })],
        ['no elevation', (o: PointOptions) => ({ ...o, ele: undefined })],
        ['another time', (o: PointOptions) => ({ ...o, t: 31 })],
        ['no time', (o: PointOptions) => ({ ...o, t: undefined })],
        ['another heart rate', (o: PointOptions) => ({ ...o, hr: 121 })],
        ['no cadence', (o: PointOptions) => ({ ...o, cad: undefined })],
        ['another temperature', (o: PointOptions) => ({ ...o, atemp: 1 })],
        ['another power', (o: PointOptions) => ({ ...o, power: 0 })],
        ['a way tag less', (o: PointOptions) => ({ ...o, tags: { surface: 'gravel' } })],
        ['a way tag more', (o: PointOptions) => ({ ...o, tags: { ...o.tags, smoothness: 'bad' } })],
        ['another tag value', (o: PointOptions) => ({ ...o, tags: { surface: 'asphalt', highway: 'track' } })],
        ['a tag instead of another', (o: PointOptions) => ({ ...o, tags: { surface: 'gravel', tracktype: 'track' } })],
    ])('%s measures differently', (_name, change, kms?: number[]) => {
        const points = kms ? line(kms, options) : changed(change);
        expect(statistics.forPoints(points)).toBeUndefined();
    });

    it('a point more or less measures differently', () => {
        expect(statistics.forPoints(line([0, 0.1], options))).toBeUndefined();
        expect(statistics.forPoints(line([0, 0.1, 0.2, 0.3], options))).toBeUndefined();
    });
});
