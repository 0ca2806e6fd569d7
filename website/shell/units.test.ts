import { afterEach, beforeAll, describe, expect, it } from 'vitest';
import en from '../locales/en.json';
import { writable } from 'svelte/store';
import { i18n } from './i18n';
import {
    formatCadence,
    formatDistance,
    formatDuration,
    formatElevation,
    formatHeartRate,
    formatNumber,
    formatPower,
    formatTemperature,
    formatVelocity,
    fromUserDistance,
    speedToPace,
    toUserDistance,
    toUserElevation,
    toUserTemperature,
    toUserVelocity,
} from './units';

type Distance = 'metric' | 'imperial' | 'nautical';

const unitStores = {
    distanceUnits: writable<Distance>('metric'),
    velocityUnits: writable<'speed' | 'pace'>('speed'),
    temperatureUnits: writable<'celsius' | 'fahrenheit'>('celsius'),
};

beforeAll(() => i18n.init('en', en));
afterEach(() => {
    unitStores.distanceUnits.set('metric');
    unitStores.velocityUnits.set('speed');
    unitStores.temperatureUnits.set('celsius');
});

describe('conversions', () => {
    it.each([
        ['metric', 10, 10],
        ['imperial', 10, 6.21371],
        ['nautical', 10, 5.39957],
    ] as [Distance, number, number][])('distance in %s', (units, km, expected) => {
        expect(toUserDistance(km, units)).toBeCloseTo(expected, 9);
    });

    it.each([
        ['metric', 5, 5],
        ['imperial', 5, 8.0467],
        ['nautical', 5, 9.26],
    ] as [Distance, number, number][])('back from %s', (units, value, expected) => {
        expect(fromUserDistance(value, units)).toBeCloseTo(expected, 9);
    });

    it('keeps metres for nautical elevations', () => {
        expect([toUserElevation(1000, 'metric'), toUserElevation(1000, 'nautical')]).toEqual([1000, 1000]);
        expect(toUserElevation(1000, 'imperial')).toBeCloseTo(3280.84, 9);
    });

    it.each([
        [12, 'speed', 'metric', 12],
        [12, 'speed', 'nautical', 12 * 0.539957],
        [12, 'pace', 'metric', 300],
        [12, 'pace', 'imperial', 3600 / (12 * 0.621371)],
        [0, 'pace', 'metric', 0],
    ] as [number, 'speed' | 'pace', Distance, number][])(
        'velocity %d km/h as %s in %s',
        (kmh, velocity, distance, expected) => {
            expect(toUserVelocity(kmh, velocity, distance)).toBeCloseTo(expected, 9);
        },
    );

    it('converts temperatures and paces', () => {
        expect(toUserTemperature(20, 'fahrenheit')).toBeCloseTo(68, 9);
        expect(toUserTemperature(-40, 'celsius')).toBe(-40);
        expect(speedToPace(0)).toBe(0);
        expect(speedToPace(300)).toBe(12);
    });
});

describe('formatNumber', () => {
    it.each([
        [3.1, 2, '3.10'],
        [304.6, 0, '305'],
        [2.5, 0, '3'],
        [-2.5, 0, '-3'],
        [1.005, 2, '1.00'],
        [-0.001, 2, '0.00'],
        [-0.4, 0, '0'],
        [-0, 0, '0'],
        [-1.25, 1, '-1.3'],
        [Number.NaN, 2, '–'],
        [Number.POSITIVE_INFINITY, 0, '–'],
    ])('%d to %d decimals is %s', (value, decimals, expected) => {
        expect(formatNumber(value, decimals)).toBe(expected);
    });
});

describe('formatDuration', () => {
    it.each([
        [3725, '01:02:05'],
        [125, '02:05'],
        [0, '00:00'],
        [3599.6, '59:59'],
        [360000, '100:00:00'],
        [119.7, '01:59'],
        [59.4, '00:59'],
        [-125, '-02:05'],
        [-0.2, '00:00'],
        [Number.NaN, '--:--'],
        [Number.POSITIVE_INFINITY, '--:--'],
        [undefined as unknown as number, '--:--'],
    ])('%d s is %s', (seconds, expected) => {
        expect(formatDuration(seconds)).toBe(expected);
    });
});

describe('formatting in the user units', () => {
    it.each([
        ['metric', '10.00 km', '1000 m'],
        ['imperial', '6.21 mi', '3281 ft'],
        ['nautical', '5.40 nm', '1000 m'],
    ] as [Distance, string, string][])('distance and elevation in %s', (units, distance, elevation) => {
        unitStores.distanceUnits.set(units);
        expect(formatDistance(10, unitStores)).toBe(distance);
        expect(formatElevation(1000, unitStores)).toBe(elevation);
    });

    it.each([
        ['metric', 'speed', 12, '12.00 km/h'],
        ['imperial', 'speed', 12, '7.46 mph'],
        ['nautical', 'speed', 12, '6.48 kn'],
        ['metric', 'pace', 12, '05:00 min/km'],
        ['imperial', 'pace', 12, '08:03 min/mi'],
        ['nautical', 'pace', 12, '09:16 min/nm'],
        ['metric', 'pace', 0, '00:00 min/km'],
    ] as [Distance, 'speed' | 'pace', number, string][])('%s %s of %d km/h', (distance, velocity, kmh, expected) => {
        unitStores.distanceUnits.set(distance);
        unitStores.velocityUnits.set(velocity);
        expect(formatVelocity(kmh, unitStores)).toBe(expected);
    });

    it('takes values already in the user unit when asked not to convert', () => {
        unitStores.distanceUnits.set('imperial');
        expect(formatDistance(3, unitStores, false)).toBe('3.00 mi');
        expect(formatElevation(12.4, unitStores, false)).toBe('12 ft');
    });

    it('formats temperatures and sensor values', () => {
        expect(formatTemperature(-0.3, unitStores)).toBe('0 °C');
        unitStores.temperatureUnits.set('fahrenheit');
        expect(formatTemperature(20, unitStores)).toBe('68 °F');
        expect([formatHeartRate(141.5), formatCadence(89.4), formatPower(250)]).toEqual(['142 bpm', '89 rpm', '250 W']);
    });
});
