// Estimated travel times along a route: samples with cumulative distance, a speed that depends on the
// activity and the local slope, and cumulative hours per sample.
import type { Coordinates, GPXStatisticsGroup } from 'gpx';

export type TravelActivity = 'foot' | 'bike' | 'mtb' | 'motorbike' | 'car';

export const travelActivities: TravelActivity[] = ['foot', 'bike', 'mtb', 'motorbike', 'car'];

/** Speeds on flat ground, km/h. */
export const flatSpeeds: Record<TravelActivity, number> = { foot: 4.5, bike: 20, mtb: 13, motorbike: 65, car: 75 };

export interface RouteSample {
    lat: number;
    lon: number;
    /** Metres; absent when the point has none. */
    ele?: number;
    /** Cumulative total distance from the start of the sampled group, km. */
    km: number;
    /** The point's index in the whole group. */
    index: number;
}

export interface TravelTimes {
    points: RouteSample[];
    /** Cumulative hours per sample, 0 at the first. */
    hours: number[];
    totalHours: number;
}

export function getRouteSamples(group: GPXStatisticsGroup): RouteSample[] {
    const samples: RouteSample[] = [];
    group.forEachTrackPoint((point, distance, _speed, _slope, index) => {
        const sample: RouteSample = { lat: point.attributes.lat, lon: point.attributes.lon, km: distance, index };
        if (typeof point.ele === 'number' && Number.isFinite(point.ele)) sample.ele = point.ele;
        samples.push(sample);
    });
    return samples;
}

/** The slowest speed the model gives; also what a flat speed of zero or less comes to, so time stays finite. */
const SLOWEST = 0.5;
const LOOK_BACK_KM = 0.2;
const MAX_SLOPE = 0.4;

/** km/h for the activity at flat speed v on slope s (rise over run, positive uphill). */
export function travelSpeed(activity: string, v: number, s: number): number {
    let speed: number;
    if (activity === 'foot') {
        const tobler = 6 * Math.exp(-3.5 * Math.abs(s + 0.05));
        speed = Math.max(SLOWEST, (tobler * v) / 5.04);
    } else if (activity === 'bike' || activity === 'mtb') {
        const mtb = activity === 'mtb';
        speed =
            s >= 0 ? Math.max(3, v / (1 + (mtb ? 14 : 11) * s)) : v * Math.min(mtb ? 1.4 : 1.8, 1 + 4 * Math.abs(s));
    } else {
        speed = v;
    }
    return Number.isFinite(speed) && speed > SLOWEST ? speed : SLOWEST;
}

export function computeTravelTimes(
    samples: RouteSample[],
    activity: string,
    flatSpeed: number,
    restMinutesPerHour = 0,
): TravelTimes {
    const rest = 1 + Math.max(0, Number.isFinite(restMinutesPerHour) ? restMinutesPerHour : 0) / 60;
    const hours = new Array<number>(samples.length);
    if (samples.length > 0) hours[0] = 0;
    let j = 0;
    for (let i = 1; i < samples.length; i++) {
        const d = samples[i].km - samples[i - 1].km;
        if (!(d > 0)) {
            hours[i] = hours[i - 1];
            continue;
        }
        while (j < i && samples[i].km - samples[j].km > LOOK_BACK_KM) j++;
        const base = samples[j > 0 ? j - 1 : 0];
        const run = (samples[i].km - base.km) * 1000;
        const rise = samples[i].ele !== undefined && base.ele !== undefined ? samples[i].ele! - base.ele : undefined;
        const slope = run > 0 && rise !== undefined ? Math.min(MAX_SLOPE, Math.max(-MAX_SLOPE, rise / run)) : 0;
        hours[i] = hours[i - 1] + (d / travelSpeed(activity, flatSpeed, slope)) * rest;
    }
    return { points: samples, hours, totalHours: hours.at(-1) ?? 0 };
}

/** First index whose value is at least the target in a non-decreasing sequence; the last index when none is. */
function lowerBound(length: number, valueAt: (i: number) => number, target: number): number {
    let low = 0;
    let high = length - 1;
    if (length === 0) return 0;
    if (!(valueAt(high) >= target)) return high;
    while (low < high) {
        const middle = (low + high) >> 1;
        if (valueAt(middle) >= target) high = middle;
        else low = middle + 1;
    }
    return low;
}

export function findSampleAtKm(samples: RouteSample[], km: number): number {
    return lowerBound(samples.length, (i) => samples[i].km, km);
}

export function findSampleAtHours(travelTimes: TravelTimes, hours: number): number {
    return lowerBound(travelTimes.hours.length, (i) => travelTimes.hours[i], hours);
}

const RAD = Math.PI / 180;

/** Initial great-circle bearing in degrees, in [0, 360). */
export function initialBearing(from: Coordinates, to: Coordinates): number {
    const phi1 = from.lat * RAD;
    const phi2 = to.lat * RAD;
    const dLambda = (to.lon - from.lon) * RAD;
    const theta = Math.atan2(
        Math.sin(dLambda) * Math.cos(phi2),
        Math.cos(phi1) * Math.sin(phi2) - Math.sin(phi1) * Math.cos(phi2) * Math.cos(dLambda),
    );
    const degrees = (theta / RAD + 360) % 360;
    return degrees === 360 ? 0 : degrees;
}

/** "1h30": whole hours, "h", minutes in two digits, rounded to the nearest minute. */
export function formatHours(hours: number): string {
    const minutes = Math.floor(Math.max(0, hours) * 60 + 0.5);
    return `${Math.floor(minutes / 60)}h${String(minutes % 60).padStart(2, '0')}`;
}
