import { describe, expect, it } from 'vitest';
import { GPXStatisticsGroup, TrackPoint, TrackSegmentStatistics } from 'gpx';
import {
    computeTravelTimes,
    findSampleAtHours,
    findSampleAtKm,
    formatHours,
    getRouteSamples,
    initialBearing,
    type RouteSample,
} from './travel-time';

/** Two samples 1 km apart rising by `rise` metres: the hours are 1 / speed. */
const speedOn = (activity: string, flat: number, rise: number | undefined) => {
    const samples: RouteSample[] = [
        { lat: 0, lon: 0, km: 0, index: 0, ele: rise === undefined ? undefined : 1000 },
        { lat: 0, lon: 0, km: 1, index: 1, ele: rise === undefined ? undefined : 1000 + rise },
    ];
    return 1 / computeTravelTimes(samples, activity, flat).totalHours;
};

describe('travel speed', () => {
    it.each([
        ['foot', 4.5, undefined, 4.4968],
        ['bike', 20, undefined, 20],
        ['bike', 20, 50, 12.9032],
        ['bike', 20, -50, 24],
        ['bike', 20, -400, 36],
        ['bike', 20, 600, 3.7037],
        ['mtb', 13, 100, 5.4167],
        ['mtb', 13, -100, 18.2],
        ['car', 75, 300, 75],
        ['motorbike', 65, -300, 65],
        ['foot', 0.1, 0, 0.5],
        ['foot', 1, 400, 0.5],
        ['foot', 4.5, 2000, 1.109],
    ])('%s at %f km/h rising %s m over 1 km: %f km/h', (activity, flat, rise, expected) => {
        expect(speedOn(activity, flat, rise)).toBeCloseTo(expected, 3);
    });

    it.each([
        ['car', 0],
        ['car', -10],
        ['bike', 0],
        ['bike', -5],
        ['mtb', Number.NaN],
        ['foot', -4],
    ])('%s at a flat speed of %f gives finite times', (activity, flat) => {
        const times = computeTravelTimes(
            [
                { lat: 0, lon: 0, km: 0, index: 0, ele: 100 },
                { lat: 0, lon: 0, km: 1, index: 1, ele: 50 },
            ],
            activity,
            flat,
        );
        expect(Number.isFinite(times.totalHours)).toBe(true);
        expect(times.totalHours).toBeGreaterThan(0);
    });
});

describe('travel times', () => {
    const flatRoute: RouteSample[] = [0, 0.5, 0.5, 1, 2].map((km, index) => ({ lat: 0, lon: km / 111, km, index }));

    it('a repeated point adds no time; rest stretches every duration', () => {
        const plain = computeTravelTimes(flatRoute, 'bike', 20);
        expect(plain.hours).toEqual([0, 0.025, 0.025, 0.05, 0.1]);
        const rested = computeTravelTimes(flatRoute, 'bike', 20, 10);
        rested.hours.forEach((h, i) => expect(h).toBeCloseTo(plain.hours[i] * (1 + 10 / 60), 12));
        expect(computeTravelTimes(flatRoute, 'bike', 20, -5).hours).toEqual(plain.hours);
    });

    it('measures the slope from the last sample more than 0.2 km behind', () => {
        // The climb of the last 0.1 km alone would be steep; against the sample 0.3 km back it is 10 %.
        const samples: RouteSample[] = [
            { lat: 0, lon: 0, km: 0, index: 0, ele: 0 },
            { lat: 0, lon: 0, km: 0.2, index: 1, ele: 0 },
            { lat: 0, lon: 0, km: 0.3, index: 2, ele: 30 },
        ];
        const times = computeTravelTimes(samples, 'bike', 20);
        expect(times.hours[2] - times.hours[1]).toBeCloseTo(0.1 / (20 / (1 + 11 * 0.1)), 12);
    });

    it('no samples: no hours', () => {
        expect(computeTravelTimes([], 'foot', 4.5)).toEqual({ points: [], hours: [], totalHours: 0 });
    });

    it.each([
        [0, 0],
        [0.5, 1],
        [0.7, 3],
        [2, 4],
        [50, 4],
        [-1, 0],
    ])('the sample at %f km is %i', (km, index) => expect(findSampleAtKm(flatRoute, km)).toBe(index));

    it('an empty list searches to 0', () => expect(findSampleAtKm([], 3)).toBe(0));

    it.each([
        [0, 0],
        [0.03, 3],
        [0.05, 3],
        [1, 4],
    ])('the sample at %f hours is %i', (hours, index) =>
        expect(findSampleAtHours(computeTravelTimes(flatRoute, 'bike', 20), hours)).toBe(index),
    );
});

describe('samples of a group', () => {
    it('gives each point with its cumulative distance and global index', () => {
        const segment = (lats: number[], ele?: number) =>
            new TrackSegmentStatistics(lats.map((lat) => new TrackPoint({ attributes: { lat, lon: 0 }, ele })));
        const group = new GPXStatisticsGroup();
        group.add(segment([0, 0.01], 100));
        group.add(segment([0.02, 0.03]));
        const samples = getRouteSamples(group);
        expect(samples.map((s) => s.index)).toEqual([0, 1, 2, 3]);
        expect(samples.map((s) => s.ele)).toEqual([100, 100, undefined, undefined]);
        expect(samples[1].km).toBeCloseTo(1.112, 2);
        expect(samples[3].km).toBeCloseTo(2.224, 2);
    });
});

describe('bearing and hours', () => {
    it.each([
        [{ lat: 0, lon: 0 }, { lat: 0, lon: 1 }, 90],
        [{ lat: 0, lon: 0 }, { lat: 1, lon: 0 }, 0],
        [{ lat: 1, lon: 0 }, { lat: 0, lon: 0 }, 180],
        [{ lat: 0, lon: 1 }, { lat: 0, lon: 0 }, 270],
    ])('from %j to %j: %f°', (from, to, bearing) => expect(initialBearing(from, to)).toBeCloseTo(bearing, 9));

    it.each([
        [1.5, '1h30'],
        [5 / 60, '0h05'],
        [0.999, '1h00'],
        [2.25, '2h15'],
        [0, '0h00'],
        [0.5 / 60, '0h01'],
        [26.5, '26h30'],
    ])('%f hours → %s', (hours, text) => expect(formatHours(hours)).toBe(text));
});
