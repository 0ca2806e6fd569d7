import { CalendarDate } from '@internationalized/date';
import { GPXGlobalStatistics } from 'gpx';
import { describe, expect, it } from 'vitest';
import {
    endFollowsStart,
    formFromStatistics,
    localInstant,
    movingTimeChanged,
    speedChanged,
    speedInKmh,
    startFollowsEnd,
    updatePlan,
    type TimeForm,
    type Units,
} from './time-form';

const metric: Units = { velocity: 'speed', distance: 'metric' };

/** A trace of 10 km moving for an hour, two hours in all, from 08:00 local time. */
function timed(): GPXGlobalStatistics {
    const statistics = new GPXGlobalStatistics();
    statistics.distance = { moving: 10, total: 10 };
    statistics.time = {
        start: new Date(2024, 4, 1, 8, 0, 0),
        end: new Date(2024, 4, 1, 10, 0, 0),
        moving: 3600,
        total: 7200,
    };
    statistics.updateSpeeds();
    return statistics;
}

function untimed(): GPXGlobalStatistics {
    const statistics = new GPXGlobalStatistics();
    statistics.distance = { moving: 0, total: 12 };
    return statistics;
}

const day = new CalendarDate(2024, 5, 1);

describe('form shown from the statistics', () => {
    it('shows start, end, moving time and moving speed', () => {
        expect(formFromStatistics(timed(), metric, true)).toEqual({
            startDate: day,
            startTime: '08:00:00',
            endDate: day,
            endTime: '10:00:00',
            movingTime: 3600,
            speed: 10,
            artificial: true,
        });
    });

    it('shows nothing of a trace without times', () => {
        expect(formFromStatistics(untimed(), metric, true)).toMatchObject({
            startDate: undefined,
            endDate: undefined,
            movingTime: undefined,
            speed: undefined,
        });
    });

    it.each([
        [{ velocity: 'speed', distance: 'imperial' }, 6.21],
        [{ velocity: 'speed', distance: 'nautical' }, 5.4],
        [{ velocity: 'pace', distance: 'metric' }, 360],
    ] as [Units, number][])('converts the speed to %o', (units, shown) => {
        expect(formFromStatistics(timed(), units, true).speed).toBeCloseTo(shown, 2);
    });
});

describe('speed from the field', () => {
    it.each([
        [12, metric, 12],
        [10, { velocity: 'speed', distance: 'imperial' }, 16.0934],
        [10, { velocity: 'speed', distance: 'nautical' }, 18.52],
        [300, { velocity: 'pace', distance: 'metric' }, 12],
        [4500, { velocity: 'pace', distance: 'metric' }, 0.8],
    ] as [number, Units, number][])('%d in %o is %d km/h', (value, units, kmh) => {
        expect(speedInKmh(value, units)).toBeCloseTo(kmh, 6);
    });

    it.each([0, -3, NaN, Infinity, null, undefined])('%s is no speed', (value) => {
        expect(speedInKmh(value, metric)).toBeUndefined();
        expect(speedInKmh(value, { velocity: 'pace', distance: 'metric' })).toBeUndefined();
    });
});

describe('one edited field moves the others', () => {
    const form = (): TimeForm => formFromStatistics(timed(), metric, true);

    it('a new speed gives a new moving time and moves the end, stops carried over', () => {
        const edited = { ...form(), speed: 20 };
        speedChanged(edited, timed(), metric);
        expect(edited.movingTime).toBe(1800);
        expect([edited.endDate, edited.endTime]).toEqual([day, '09:00:00']);
    });

    it('a speed of zero changes nothing', () => {
        const edited = { ...form(), speed: 0 };
        speedChanged(edited, timed(), metric);
        expect(edited).toEqual({ ...form(), speed: 0 });
    });

    it('a new moving time gives a new speed and moves the end', () => {
        const edited = { ...form(), movingTime: 7200 };
        movingTimeChanged(edited, timed(), metric);
        expect(edited.speed).toBe(5);
        expect(edited.endTime).toBe('12:00:00');
    });

    it('a new start moves the end, a missing start time counting midnight; a new end moves the start', () => {
        const edited: TimeForm = { ...form(), startDate: new CalendarDate(2024, 12, 31), startTime: undefined };
        endFollowsStart(edited, timed());
        expect(edited.startTime).toBe('00:00:00');
        expect([edited.endDate, edited.endTime]).toEqual([new CalendarDate(2024, 12, 31), '02:00:00']);
        const back: TimeForm = { ...form(), endDate: new CalendarDate(2025, 1, 1), endTime: '01:00:00' };
        startFollowsEnd(back, timed());
        expect([back.startDate, back.startTime]).toEqual([new CalendarDate(2024, 12, 31), '23:00:00']);
    });

    it('reads a clock text without seconds', () => {
        expect(localInstant(day, '07:30')).toEqual(new Date(2024, 4, 1, 7, 30, 0));
    });
});

describe('update', () => {
    const start = new Date(2024, 4, 1, 8, 0, 0);

    it('keeps the moving speed when the typed one is within 0.01 km/h of it', () => {
        const form = { ...formFromStatistics(timed(), metric, true), speed: 10.005 };
        expect(updatePlan(form, timed(), metric)).toEqual({ change: { kind: 'shift', start, speed: 10, ratio: 1 } });
    });

    it('scales durations by the old speed over the new', () => {
        const form = { ...formFromStatistics(timed(), metric, true), speed: 20 };
        expect(updatePlan(form, timed(), metric)).toEqual({ change: { kind: 'shift', start, speed: 20, ratio: 0.5 } });
    });

    it('creates realistic times for a trace without them, when asked', () => {
        const form: TimeForm = {
            ...formFromStatistics(untimed(), metric, true),
            startDate: day,
            startTime: '08:00:00',
            movingTime: 3600,
        };
        movingTimeChanged(form, untimed(), metric);
        expect(updatePlan(form, untimed(), metric)).toEqual({
            change: { kind: 'artificial', start, movingTime: 3600 },
        });
        expect(updatePlan({ ...form, artificial: false }, untimed(), metric)).toEqual({
            change: { kind: 'shift', start, speed: 12, ratio: 1 },
        });
    });

    it.each([0, NaN, null, -5])('refuses a speed of %s', (speed) => {
        const form = { ...formFromStatistics(timed(), metric, true), speed: speed as number };
        expect(updatePlan(form, timed(), metric)).toEqual({ refusal: 'invalid_speed' });
    });

    it('does nothing without a start or a moving time', () => {
        const form = formFromStatistics(untimed(), metric, true);
        expect(updatePlan({ ...form, speed: 12, movingTime: 3600 }, untimed(), metric)).toBeUndefined();
        expect(
            updatePlan({ ...form, speed: 12, startDate: day, startTime: '08:00:00' }, untimed(), metric),
        ).toBeUndefined();
    });
});
