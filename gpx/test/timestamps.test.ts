import { describe, expect, it } from 'vitest';
import { GPXFile } from '../src/file';
import { TrackPoint } from '../src/point';
import { TrackSegment } from '../src/segment';
import { reversalOf, watchReversals, type Reversal } from '../src/reversal';
import { MeasuredColumns, TrackSegmentStatistics } from '../src/statistics';
import { createTimestamps, nextTimestamp, shiftTimestamps } from '../src/timestamps';
import { Track } from '../src/track';
import { KM, line, point, T0 } from './points';

/** Seconds after T0 of each point, undefined where a point has no time. */
const seconds = (points: readonly TrackPoint[]) =>
    points.map((p) => (p.time === undefined ? undefined : (p.time.getTime() - T0) / 1000));
const kms = (points: readonly TrackPoint[]) => points.map((p) => Math.round(p.attributes.lon / KM));
const at = (s: number) => new Date(T0 + s * 1000);

/** A point as a stored document holds it: frozen with everything in it. */
function deepFrozen<T>(value: T): T {
    if (value !== null && typeof value === 'object' && !(value instanceof Date)) {
        for (const field of Object.values(value)) deepFrozen(field);
        Object.freeze(value);
    }
    return value;
}

function segment(points: TrackPoint[]): TrackSegment {
    const s = new TrackSegment();
    s.trkpt = points;
    return s;
}

function track(...segments: TrackSegment[]): Track {
    const t = new Track();
    t.trkseg = segments;
    return t;
}

function file(...tracks: Track[]): GPXFile {
    const f = new GPXFile();
    f.trk = tracks;
    return f;
}

/** A segment along the equator: km positions with times in seconds (undefined: no time). */
const timed = (positions: number[], times: (number | undefined)[]) =>
    segment(line(positions, (k) => ({ t: times[k] })));

describe('helpers', () => {
    const ref = point(0, 0, { t: 0 });
    const oneKm = point(0, KM);

    it.each([
        ['no speed: one second later', undefined, 1000],
        ['10 km/h: the travel time', 10, 360_000],
        ['7 km/h: truncated to a whole millisecond', 7, 514_285],
        ['0 km/h counts as no speed', 0, 1000],
        ['a negative speed counts as no speed', -10, 1000],
        ['NaN counts as no speed', NaN, 1000],
        ['an infinite speed counts as no speed', Infinity, 1000],
    ])('nextTimestamp with %s', (_name, speed, ms) => {
        expect(nextTimestamp(ref, oneKm, speed)).toBe(T0 + ms);
    });

    it('nextTimestamp of a reference without a time is none', () => {
        expect(nextTimestamp(point(0, 0), oneKm, 10)).toBeUndefined();
    });

    it.each([
        ['with a speed the first point gets the start time', 10, at(0), [0, 360, 720]],
        ['without a speed it gets the start time + 1 s', undefined, at(0), [1, 2, 3]],
        ['without a start time no point gets a time', 10, undefined, [undefined, undefined, undefined]],
    ])('createTimestamps: %s', (_name, speed, start, expected) => {
        const points = line([0, 1, 2]);
        const result = createTimestamps(points, speed, undefined, start);
        expect(seconds(result)).toEqual(expected);
        expect(seconds(points)).toEqual([undefined, undefined, undefined]);
        expect(result[0]).not.toBe(points[0]);
    });

    it('shiftTimestamps scales durations and chains untimed points from the previous copy', () => {
        const points = line([1, 2, 3], (k) => ({ t: [100, 160, undefined][k] }));
        const result = shiftTimestamps(points, 12, 2, point(0, 0, { t: 0 }));
        // 1 km at 12 km/h is 300 s; 60 s doubled; then 1 km more.
        expect(seconds(result)).toEqual([300, 420, 720]);
    });
});

describe('replaceTrackPoints', () => {
    it('times new untimed points by the speed and shifts the points after them when they would overlap', () => {
        const s = timed([0, 1, 2, 3, 4, 5, 6, 7], [0, 60, 120, 180, 240, 300, 360, 420]);
        s.replaceTrackPoints(3, 5, line([3, 4]), 10);
        expect(kms(s.trkpt)).toEqual([0, 1, 2, 3, 4, 6, 7]);
        // After point 2 at 10 km/h: 360 s per km; point 6 is 2 km on at 10 km/h, point 7 keeps its 60 s.
        expect(seconds(s.trkpt)).toEqual([0, 60, 120, 480, 840, 1560, 1620]);
    });

    it('leaves the points after the range alone when they still follow on', () => {
        const s = timed([0, 1, 2, 3], [0, 600, 1200, 9000]);
        s.replaceTrackPoints(1, 2, line([1, 2]), 10);
        expect(seconds(s.trkpt)).toEqual([0, 360, 720, 9000]);
    });

    it('gives untimed points before the range times when a speed is given', () => {
        const s = segment(line([0, 1, 2]));
        s.replaceTrackPoints(3, 2, line([3]), 10, at(0));
        expect(seconds(s.trkpt)).toEqual([0, 360, 720, 1080]);
    });

    it('shifts timed new points that start before the previous point', () => {
        const s = timed([0, 1], [0, 3600]);
        s.replaceTrackPoints(
            2,
            1,
            line([2, 3], (k) => ({ t: 10 + 60 * k })),
            undefined,
        );
        expect(seconds(s.trkpt)).toEqual([0, 3600, 3601, 3661]);
    });

    it.each([
        ['a gap after the previous point closes to 1 s', [3, 4], [3720, 3780], undefined, true, [0, 60, 120, 121, 181]],
        ['a gap closes to 1 s with a speed as well', [3, 4], [3720, 3780], 10, true, [0, 60, 120, 121, 181]],
        [
            'the same place as the previous point: the duplicate is dropped',
            [2, 3, 4],
            [3720, 3780, 3840],
            undefined,
            true,
            [0, 60, 120, 181, 241],
        ],
        [
            'the same place with a speed: the rest follow on at once',
            [2, 3, 4],
            [3720, 3780, 3840],
            10,
            true,
            [0, 60, 120, 180, 240],
        ],
        ['without removeGaps the gap stays', [3, 4], [3720, 3780], undefined, false, [0, 60, 120, 3720, 3780]],
    ])('removeGaps: %s', (_name, positions, times, speed, removeGaps, expected) => {
        const s = timed([0, 1, 2], [0, 60, 120]);
        s.replaceTrackPoints(
            3,
            2,
            line(positions, (k) => ({ t: times[k] })),
            speed,
            undefined,
            removeGaps,
        );
        expect(seconds(s.trkpt)).toEqual(expected);
    });

    it('same place and the same time changes nothing', () => {
        const s = timed([0, 1, 2], [0, 60, 120]);
        s.replaceTrackPoints(
            3,
            2,
            line([2, 3], (k) => ({ t: [120, 180][k] })),
            undefined,
            undefined,
            true,
        );
        expect(seconds(s.trkpt)).toEqual([0, 60, 120, 120, 180]);
    });

    it('without a speed and an untimed segment the points are replaced as they are', () => {
        const s = segment(line([0, 1, 2]));
        const added = line([5]);
        s.replaceTrackPoints(1, 1, added);
        expect(s.trkpt[1]).toBe(added[0]);
        expect(seconds(s.trkpt)).toEqual([undefined, undefined, undefined]);
    });

    it.each([0, -5, NaN, Infinity])('a speed of %f never gives NaN or infinite times', (speed) => {
        const s = timed([0, 1], [0, 60]);
        s.replaceTrackPoints(2, 1, line([2, 3]), speed);
        expect(seconds(s.trkpt)).toEqual([0, 60, 61, 62]);
        const untimed = segment(line([0, 1]));
        untimed.replaceTrackPoints(2, 1, line([2]), speed, at(0));
        expect(seconds(untimed.trkpt)).toEqual([undefined, undefined, undefined]);
    });

    it('never changes a point of the document in place', () => {
        const points = line([0, 1, 2], (k) => ({ t: k * 60 }));
        const s = segment([...points]);
        s.replaceTrackPoints(1, 0, line([0.5]), 10);
        expect(seconds(points)).toEqual([0, 60, 120]);
    });
});

describe('reversal', () => {
    it('a segment timed 10:00 to 11:00 runs 10:00 to 11:00 the other way', () => {
        const s = timed([0, 1, 2], [0, 1800, 3600]);
        s._reverse(s.getEndTimestamp(), s.getStartTimestamp());
        expect(kms(s.trkpt)).toEqual([2, 1, 0]);
        expect(seconds(s.trkpt)).toEqual([0, 1800, 3600]);
    });

    it.each([
        [
            'a track of two segments keeps the gap between them',
            () => file(track(timed([0, 1], [0, 600]), timed([2, 3], [1200, 1800]))),
        ],
        [
            'a track with an empty segment between',
            () => file(track(timed([0, 1], [0, 600]), segment([]), timed([2, 3], [1200, 1800]))),
        ],
        [
            'a file whose first track has only an empty segment',
            () => file(track(segment([])), track(timed([0, 1], [0, 600])), track(timed([2, 3], [1200, 1800]))),
        ],
        [
            'a file ending in an untimed segment',
            () => file(track(timed([0, 1], [0, 600])), track(timed([2, 3], [1200, 1800]), timed([4], [undefined]))),
        ],
    ])('mirrors every time: %s', (_name, make) => {
        const f = make();
        f.reverse();
        const points = f.getTrackPoints().filter((p) => p.time);
        expect(kms(points)).toEqual([3, 2, 1, 0]);
        expect(seconds(points)).toEqual([0, 600, 1200, 1800]);
    });

    it('a point without a time stays without one', () => {
        const s = timed([0, 1, 2], [0, undefined, 100]);
        s._reverse();
        expect(seconds(s.trkpt)).toEqual([0, undefined, 100]);
    });

    it('copies of frozen points share their frozen values; copies of working points are their own', () => {
        const frozen = line([0, 1], (k) => ({ t: k * 60, hr: 120, tags: { surface: 'gravel' } })).map(deepFrozen);
        const working = line([0, 1], (k) => ({ t: k * 60, hr: 120 }));
        const s = segment([...frozen, ...working]);
        s._reverse();
        const [copyOfWorking, , , copyOfFrozen] = s.trkpt;
        expect(seconds(s.trkpt)).toEqual([0, 60, 0, 60]);
        expect(Object.isFrozen(copyOfFrozen) && Object.isFrozen(copyOfFrozen._data)).toBe(true);
        expect(copyOfFrozen.extensions).toBe(frozen[0].extensions);
        expect(copyOfFrozen.time).not.toBe(frozen[0].time);
        expect(Object.isFrozen(copyOfWorking)).toBe(false);
        expect(copyOfWorking.extensions).not.toBe(working[1].extensions);
        copyOfWorking.setExtension('surface', 'paved');
        expect(working[1].getExtensions()).toEqual({});
    });

    it.each([
        ['a timed list: its times mirrored around the sum of its ends', [0, 60, 600], T0 * 2 + 600_000],
        ['a list with an untimed point inside', [0, undefined, 600], T0 * 2 + 600_000],
        ['an untimed list: the same points', [undefined, undefined, undefined], undefined],
    ])('the reversal of a frozen list reports what it reverses: %s', (_name, times, mirror) => {
        const s = timed([0, 1, 2], times);
        const before = Object.freeze(s.trkpt.map(deepFrozen));
        s.trkpt = before as TrackPoint[];
        s._reverse();
        expect(Object.isFrozen(s.trkpt)).toBe(true);
        expect(reversalOf(s.trkpt)).toEqual({ of: before, mirror });
        s.trkpt.forEach((point, k) => {
            const original = before[before.length - 1 - k];
            expect(point.attributes).toBe(original.attributes);
            const t = original.time?.getTime();
            expect(point.time?.getTime()).toBe(t === undefined || mirror === undefined ? t : mirror - t);
        });
        if (mirror === undefined) expect(s.trkpt).toEqual([...before].reverse());
    });

    it.each([
        ['a frozen timed list numbers its copies for their places', [0, 60, 600], true, [0, 1, 2]],
        [
            'a frozen untimed list keeps its points and their numbers',
            [undefined, undefined, undefined],
            true,
            [2, 1, 0],
        ],
        ['a working list keeps the numbers of its points', [0, 60, 600], false, [2, 1, 0]],
    ])('the reversal of %s', (_name, times, frozen, indices) => {
        const s = timed([0, 1, 2], times);
        s.trkpt = s.trkpt.map((point, k) => new TrackPoint(point, k));
        if (frozen) s.trkpt = Object.freeze(s.trkpt.map(deepFrozen)) as TrackPoint[];
        s._reverse();
        expect(kms(s.trkpt)).toEqual([2, 1, 0]);
        expect(s.trkpt.map((point) => point.index)).toEqual(indices);
        expect(s.trkpt.every((point) => Object.isFrozen(point._data) === frozen)).toBe(true);
    });

    it('the copies of a frozen list keep each point’s routing anchor at its new place', () => {
        const s = timed([0, 1, 2], [0, 60, 600]);
        s.trkpt = s.trkpt.map((point, k) => new TrackPoint(point, k));
        s.trkpt[0].anchor = true;
        s.trkpt[0].anchorZoom = 12;
        s.trkpt = Object.freeze(s.trkpt.map(deepFrozen)) as TrackPoint[];
        s._reverse();
        expect(s.trkpt.map((point) => [point.index, point.anchor, point.anchorZoom])).toEqual([
            [0, false, undefined],
            [1, false, undefined],
            [2, true, 12],
        ]);
    });

    it.each([
        ['a working list', () => timed([0, 1], [0, 60]).trkpt],
        [
            'a frozen list with an invalid time',
            () => Object.freeze(line([0, 1, 2], (k) => ({ t: [0, NaN, 60][k] })).map(deepFrozen)),
        ],
    ])('the reversal of %s reports nothing', (_name, make) => {
        const s = segment(make() as TrackPoint[]);
        s._reverse();
        expect(reversalOf(s.trkpt)).toBeUndefined();
    });

    /** Frozen points 1 m apart with readings and way tags, timed by `times` (seconds, undefined: none). */
    const frozenLine = (count: number, times: (k: number) => number | undefined) =>
        Object.freeze(
            line(
                Array.from({ length: count }, (_, k) => k * 0.001),
                (k) => ({
                    t: times(k),
                    ele: 100 + (k % 7),
                    hr: k % 3 === 0 ? 0 : 120,
                    tags: k % 1000 === 0 ? { surface: `at ${k}` } : undefined,
                }),
            ).map(deepFrozen),
        ) as TrackPoint[];

    it.each([
        ['a timed list', () => file(track(segment(frozenLine(5000, (k) => (k === 2500 ? undefined : k))))), undefined],
        ['an untimed list', () => file(track(segment(frozenLine(5000, () => undefined)))), undefined],
        [
            'a track of several segments, mirrored around its own span',
            () =>
                file(
                    track(
                        segment(frozenLine(3000, (k) => k)),
                        segment(frozenLine(2000, () => undefined)),
                        segment(frozenLine(4000, (k) => 7200 + 2 * k)),
                    ),
                ),
            undefined,
        ],
        [
            'a list whose mirrored times leave the range of a Date',
            () => file(track(segment(frozenLine(100, (k) => k)))),
            new Date(8.64e15),
        ],
    ])(
        'the reversal of %s is known before its points are made, and measures as they do',
        (_name, make, beyond: Date | undefined) => {
            const f = make();
            const segments = f.trk[0].trkseg;
            const originals = segments.map((s) => s.trkpt);
            const told: Reversal[] = [];
            watchReversals(
                (reversal) => {
                    // Told while the segment still holds its points.
                    expect(segments.some((s) => s.trkpt === reversal.of)).toBe(true);
                    told.push(reversal);
                },
                () => (beyond ? f._reverse(beyond, beyond) : f.reverse()),
            );
            const reversed = f.trk[0].trkseg;
            expect(told.map((reversal) => reversal.of)).toEqual([...originals].reverse());
            reversed.forEach(({ trkpt: points }, s) => {
                const reversal = told[s];
                expect(reversal.of).toBe(originals[originals.length - 1 - s]);
                expect(reversalOf(points)).toBe(reversal);
                const fromOriginal = new MeasuredColumns().setReversal(reversal);
                const fromPoints = new MeasuredColumns().setPoints(points);
                expect(fromOriginal).toStrictEqual(fromPoints);
                const early = TrackSegmentStatistics.ofColumns(fromOriginal);
                const own = new TrackSegmentStatistics(points);
                expect(early.global).toStrictEqual(own.global);
                expect(early.local.columns).toStrictEqual(own.local.columns);
            });
            if (beyond) expect(reversed[0].trkpt.every((point) => Number.isNaN(point.time?.getTime()))).toBe(true);
        },
    );

    it('reversals are told only while watched', () => {
        const s = segment(frozenLine(10, (k) => k));
        s._reverse();
        const told: Reversal[] = [];
        watchReversals(
            (reversal) => told.push(reversal),
            () =>
                watchReversals(
                    () => {},
                    () => s._reverse(),
                ),
        );
        s._reverse();
        expect(told).toEqual([]);
        expect(reversalOf(s.trkpt)).toBeDefined();
    });

    it('reverseTrack mirrors one track within its own span', () => {
        const f = file(track(timed([0, 1], [0, 600])), track(timed([2, 3], [1200, 1800]), timed([4, 5], [2400, 3000])));
        f.reverseTrack(1);
        expect(seconds(f.getTrackPoints())).toEqual([0, 600, 1200, 1800, 2400, 3000]);
        expect(kms(f.getTrackPoints())).toEqual([0, 1, 5, 4, 3, 2]);
    });
});

describe('round trips', () => {
    it('a segment from 10:00 to 11:00 comes back at 12:00, with the turning point twice', () => {
        const s = timed([0, 1, 2], [0, 1800, 3600]);
        s.roundTrip();
        expect(kms(s.trkpt)).toEqual([0, 1, 2, 2, 1, 0]);
        expect(seconds(s.trkpt)).toEqual([0, 1800, 3600, 3600, 5400, 7200]);
    });

    it.each([
        [
            'an untimed segment gets the way back without times',
            [undefined, undefined],
            [undefined, undefined, undefined, undefined],
        ],
        ['a single timed point is repeated', [0], [0, 0]],
    ])('%s', (_name, times, expected) => {
        const s = timed(
            times.map((_, k) => k),
            times,
        );
        s.roundTrip();
        expect(seconds(s.trkpt)).toEqual(expected);
    });

    it('a file rounds every segment and leaves empty ones alone', () => {
        const f = file(track(timed([0, 1], [0, 60]), segment([])));
        f.roundTrip();
        expect(seconds(f.getTrackPoints())).toEqual([0, 60, 60, 120]);
        expect(f.trk[0].trkseg[1].trkpt).toEqual([]);
    });
});

describe('changeTimestamps', () => {
    const ten = 2 * 3600;

    it('a segment timed 10:00 to 11:00 moved to 08:00 at 12 km/h runs 08:00 to 09:00', () => {
        const s = timed([0, 6, 12], [ten, ten + 1800, ten + 3600]);
        s.changeTimestamps(at(0), 12, 1);
        expect(seconds(s.trkpt)).toEqual([0, 1800, 3600]);
    });

    it.each([
        ['ratio 2 doubles the durations', 2, [0, 3600, 7200]],
        ['ratio 0.5 halves them', 0.5, [0, 900, 1800]],
    ])('%s', (_name, ratio, expected) => {
        const s = timed([0, 6, 12], [ten, ten + 1800, ten + 3600]);
        s.changeTimestamps(at(0), 12, ratio);
        expect(seconds(s.trkpt)).toEqual(expected);
    });

    it('the second track of a file follows the first track’s last point', () => {
        const f = file(
            track(timed([0, 1], [ten, ten + 300])),
            track(segment([]), timed([2, 3], [ten + 7200, ten + 7500])),
        );
        f.changeTimestamps(at(0), 12, 1);
        expect(seconds(f.getTrackPoints())).toEqual([0, 300, 600, 900]);
    });

    it('an untimed segment gets times from the start at the speed', () => {
        const s = segment(line([0, 1, 2]));
        s.changeTimestamps(at(0), 10, 1);
        expect(seconds(s.trkpt)).toEqual([0, 360, 720]);
    });

    it('one segment of one track by index', () => {
        const f = file(track(timed([0, 1], [ten, ten + 300]), timed([2, 3], [ten + 600, ten + 900])));
        f.changeTimestamps(at(0), 12, 1, 0, 1);
        expect(seconds(f.getTrackPoints())).toEqual([ten, ten + 300, 0, 300]);
    });

    it.each([0, -12, NaN, Infinity])('a speed of %f gives finite times', (speed) => {
        const s = segment(line([0, 1]));
        s.changeTimestamps(at(0), speed, 1);
        expect(seconds(s.trkpt)).toEqual([1, 2]);
    });
});

describe('createArtificialTimestamps', () => {
    it('spreads the time over a flat segment by distance', () => {
        const s = segment(line([0, 1, 2]));
        s.createArtificialTimestamps(at(0), 3600);
        expect(seconds(s.trkpt)).toEqual([0, 1800, 3600]);
    });

    it('a file of two such segments spans the whole time', () => {
        const long = file(track(segment(line([0, 1, 2, 3]))), track(segment(line([5, 6, 7]))));
        long.createArtificialTimestamps(at(0), 1);
        expect(seconds(long.getTrackPoints()).at(-1)).toBe(1);

        const f = file(track(segment(line([0, 1, 2]))), track(segment([]), segment(line([5, 6, 7]))));
        f.createArtificialTimestamps(at(0), 3600);
        expect(seconds(f.getTrackPoints())).toEqual([0, 900, 1800, 1800, 2700, 3600]);
    });

    it('gives an uphill step more time than a flat one of the same length', () => {
        const s = segment(line([0, 1, 2], (k) => ({ ele: [0, 100, 100][k] })));
        s.createArtificialTimestamps(at(0), 3600);
        const [a, b, c] = seconds(s.trkpt) as number[];
        expect(b - a).toBeGreaterThan(c - b);
        expect(c).toBe(3600);
    });

    it('points all at one place get the start time and no share', () => {
        const f = file(track(segment(line([0, 0, 0])), segment(line([1, 2]))));
        f.createArtificialTimestamps(at(0), 600);
        expect(seconds(f.getTrackPoints())).toEqual([0, 0, 0, 0, 600]);
    });

    it('computes whole milliseconds and still spans exactly the total time', () => {
        const s = segment(line([0, 1, 2, 3]));
        s.createArtificialTimestamps(at(0), 1);
        for (const p of s.trkpt) expect(Number.isInteger(p.time!.getTime())).toBe(true);
        expect(seconds(s.trkpt)).toEqual([0, 0.333, 0.666, 1]);
    });
});
