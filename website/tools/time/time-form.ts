// The time tool's form: what it shows of the selection's statistics, how one edited field moves the others,
// and the times the update writes.
import { CalendarDate } from '@internationalized/date';
import type { GPXGlobalStatistics } from 'gpx';
import { toUserVelocity, fromUserDistance, type DistanceUnits, type VelocityUnits } from '../../shell/units';
import type { TimestampChange } from '../../store/actions/timestamps';

export interface Units {
    velocity: VelocityUnits;
    distance: DistanceUnits;
}

export interface TimeForm {
    startDate: CalendarDate | undefined;
    /** "HH:MM:SS", local time. */
    startTime: string | undefined;
    endDate: CalendarDate | undefined;
    endTime: string | undefined;
    /** Seconds. */
    movingTime: number | undefined;
    /** In the user's unit: a speed per hour, or a pace in seconds per distance unit. */
    speed: number | undefined;
    artificial: boolean;
}

export const emptyTimeForm = (): TimeForm => ({
    startDate: undefined,
    startTime: undefined,
    endDate: undefined,
    endTime: undefined,
    movingTime: undefined,
    speed: undefined,
    artificial: true,
});

const pad2 = (value: number): string => String(value).padStart(2, '0');

/** The local calendar date and clock time of an instant. */
export function localParts(instant: Date): { date: CalendarDate; time: string } {
    return {
        date: new CalendarDate(instant.getFullYear(), instant.getMonth() + 1, instant.getDate()),
        time: `${pad2(instant.getHours())}:${pad2(instant.getMinutes())}:${pad2(instant.getSeconds())}`,
    };
}

/** The local instant of a date and a clock text (seconds optional); now when there is no date. */
export function localInstant(date: CalendarDate | undefined, time: string | undefined): Date {
    if (!date) return new Date();
    const [hours = 0, minutes = 0, seconds = 0] = (time ?? '').split(':').map((part) => Number.parseInt(part, 10) || 0);
    return new Date(date.year, date.month - 1, date.day, hours, minutes, seconds);
}

/** Stops carried over: the end lies this many moving times after the start. */
export function timeRatio(statistics: GPXGlobalStatistics): number {
    return statistics.time.moving > 0 ? statistics.time.total / statistics.time.moving : 1;
}

/** The distance (km) that speeds are measured over. */
export function speedDistance(statistics: GPXGlobalStatistics): number {
    return statistics.distance.moving > 0 ? statistics.distance.moving : statistics.distance.total;
}

/** A speed or pace in the user's unit as km/h; undefined when it is not a usable speed. */
export function speedInKmh(value: number | null | undefined, units: Units): number | undefined {
    if (typeof value !== 'number' || !Number.isFinite(value) || value <= 0) return undefined;
    const perHour = units.velocity === 'pace' ? 3600 / value : value;
    const kmh = fromUserDistance(perHour, units.distance);
    return Number.isFinite(kmh) && kmh > 0 ? kmh : undefined;
}

/** A km/h speed as the form shows it: a pace in whole-number-friendly seconds, a speed to two decimals. */
export function shownSpeed(kmh: number, units: Units): number {
    const value = toUserVelocity(kmh, units.velocity, units.distance);
    return units.velocity === 'pace' ? value : Math.round(value * 100) / 100;
}

/** The form as the statistics describe the selection. */
export function formFromStatistics(statistics: GPXGlobalStatistics, units: Units, artificial: boolean): TimeForm {
    const start = statistics.time.start ? localParts(statistics.time.start) : undefined;
    const end = statistics.time.end ? localParts(statistics.time.end) : undefined;
    let movingTime: number | undefined;
    let kmh: number | undefined;
    if (statistics.time.moving > 0 && statistics.speed.moving > 0) {
        movingTime = statistics.time.moving;
        kmh = statistics.speed.moving;
    } else if (statistics.time.total > 0 && statistics.speed.total > 0) {
        movingTime = statistics.time.total;
        kmh = statistics.speed.total;
    }
    return {
        startDate: start?.date,
        startTime: start?.time,
        endDate: end?.date,
        endTime: end?.time,
        movingTime,
        speed: kmh === undefined ? undefined : shownSpeed(kmh, units),
        artificial,
    };
}

/** The end follows the start by the moving time with its stops. */
export function endFollowsStart(form: TimeForm, statistics: GPXGlobalStatistics): void {
    if (!form.startDate || form.movingTime === undefined) return;
    form.startTime ??= '00:00:00';
    const start = localInstant(form.startDate, form.startTime);
    const end = localParts(new Date(start.getTime() + Math.trunc(timeRatio(statistics) * form.movingTime * 1000)));
    form.endDate = end.date;
    form.endTime = end.time;
}

/** The start comes before the end by the moving time with its stops. */
export function startFollowsEnd(form: TimeForm, statistics: GPXGlobalStatistics): void {
    if (!form.endDate || form.movingTime === undefined) return;
    form.endTime ??= '00:00:00';
    const end = localInstant(form.endDate, form.endTime);
    const start = localParts(new Date(end.getTime() - Math.trunc(timeRatio(statistics) * form.movingTime * 1000)));
    form.startDate = start.date;
    form.startTime = start.time;
}

/** A new speed gives a new moving time (a speed that is no speed changes nothing), and moves the end. */
export function speedChanged(form: TimeForm, statistics: GPXGlobalStatistics, units: Units): void {
    const kmh = speedInKmh(form.speed, units);
    if (kmh === undefined) return;
    form.movingTime = (speedDistance(statistics) / kmh) * 3600;
    endFollowsStart(form, statistics);
}

/** A new moving time gives a new speed, and moves the end. */
export function movingTimeChanged(form: TimeForm, statistics: GPXGlobalStatistics, units: Units): void {
    if (form.movingTime === undefined || !(form.movingTime > 0)) return;
    form.speed = shownSpeed(speedDistance(statistics) / (form.movingTime / 3600), units);
    endFollowsStart(form, statistics);
}

/** What pressing Update does: nothing while the form lacks a start or a moving time, a refusal, or new times. */
export type UpdatePlan = { change: TimestampChange } | { refusal: 'invalid_speed' } | undefined;

export function updatePlan(form: TimeForm, statistics: GPXGlobalStatistics, units: Units): UpdatePlan {
    if (!form.startDate || !form.startTime || form.movingTime === undefined) return undefined;
    let speed = speedInKmh(form.speed, units);
    if (speed === undefined) return { refusal: 'invalid_speed' };
    const start = localInstant(form.startDate, form.startTime);
    if (form.artificial && !(statistics.time.moving > 0)) {
        return { change: { kind: 'artificial', start, movingTime: form.movingTime } };
    }
    const moving = statistics.speed.moving;
    if (moving > 0 && Math.abs(speed - moving) < 0.01) speed = moving;
    const ratio = moving > 0 && moving !== speed ? moving / speed : 1;
    return { change: { kind: 'shift', start, speed, ratio } };
}
