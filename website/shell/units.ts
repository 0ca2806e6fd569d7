import { get, type Readable } from 'svelte/store';
import { _ } from './i18n';

export type DistanceUnits = 'metric' | 'imperial' | 'nautical';
export type VelocityUnits = 'speed' | 'pace';
export type TemperatureUnits = 'celsius' | 'fahrenheit';

/** The user's unit choices as stores; the persisted settings are one. */
export interface UnitStores {
    distanceUnits: Readable<DistanceUnits>;
    velocityUnits: Readable<VelocityUnits>;
    temperatureUnits: Readable<TemperatureUnits>;
}

// Quantities are kept in model units (km, m, km/h, °C, s) and converted only where they are shown.
// The two directions of each conversion are separate constants and are not exact inverses.

export const kilometersToMiles = (x: number): number => x * 0.621371;
export const milesToKilometers = (x: number): number => x * 1.60934;
export const metersToFeet = (x: number): number => x * 3.28084;
export const kilometersToNauticalMiles = (x: number): number => x * 0.539957;
export const nauticalMilesToKilometers = (x: number): number => x * 1.852;
export const celsiusToFahrenheit = (x: number): number => x * 1.8 + 32;
/** km/h to seconds per km and back; the pace of standing still is 0, not infinite. */
export const speedToPace = (x: number): number => (x === 0 ? 0 : 3600 / x);

export function toUserDistance(km: number, units: DistanceUnits): number {
    if (units === 'imperial') return kilometersToMiles(km);
    if (units === 'nautical') return kilometersToNauticalMiles(km);
    return km;
}

export function fromUserDistance(value: number, units: DistanceUnits): number {
    if (units === 'imperial') return milesToKilometers(value);
    if (units === 'nautical') return nauticalMilesToKilometers(value);
    return value;
}

/** Nautical settings keep elevations in metres. */
export function toUserElevation(m: number, units: DistanceUnits): number {
    return units === 'imperial' ? metersToFeet(m) : m;
}

/** Speed in the distance unit per hour, or pace in seconds per distance unit. */
export function toUserVelocity(kmh: number, velocityUnits: VelocityUnits, distanceUnits: DistanceUnits): number {
    const speed = toUserDistance(kmh, distanceUnits);
    return velocityUnits === 'pace' ? speedToPace(speed) : speed;
}

export function toUserTemperature(c: number, units: TemperatureUnits): number {
    return units === 'fahrenheit' ? celsiusToFahrenheit(c) : c;
}

export function distanceUnitLabel(units: DistanceUnits): string {
    if (units === 'imperial') return _('units.miles');
    if (units === 'nautical') return _('units.nautical_miles');
    return _('units.kilometers');
}

export function elevationUnitLabel(units: DistanceUnits): string {
    return units === 'imperial' ? _('units.feet') : _('units.meters');
}

export function velocityUnitLabel(velocityUnits: VelocityUnits, distanceUnits: DistanceUnits): string {
    if (velocityUnits === 'pace') {
        if (distanceUnits === 'imperial') return _('units.minutes_per_mile');
        if (distanceUnits === 'nautical') return _('units.minutes_per_nautical_mile');
        return _('units.minutes_per_kilometer');
    }
    if (distanceUnits === 'imperial') return _('units.miles_per_hour');
    if (distanceUnits === 'nautical') return _('units.knots');
    return _('units.kilometers_per_hour');
}

export function temperatureUnitLabel(units: TemperatureUnits): string {
    return units === 'fahrenheit' ? _('units.fahrenheit') : _('units.celsius');
}

export const heartRateUnitLabel = (): string => _('units.heartrate');
export const cadenceUnitLabel = (): string => _('units.cadence');
export const powerUnitLabel = (): string => _('units.power');

/**
 * Rounds to exactly `decimals` digits (decimal rounding of the binary value, halves away from zero).
 * A value that rounds to zero shows without a minus sign; a value that is not a number shows "–".
 */
export function formatNumber(value: number, decimals: number): string {
    if (!Number.isFinite(value)) return '–';
    const text = value.toFixed(decimals);
    return /^-0(\.0*)?$/.test(text) ? text.slice(1) : text;
}

/**
 * Hours (only when there are any), minutes and seconds, each at least two digits. Seconds never show
 * 60: 59.6 s stays 59 without carrying into the minutes. A negative duration shows with a minus sign;
 * one that is not a number shows "--:--".
 */
export function formatDuration(seconds: number): string {
    if (typeof seconds !== 'number' || !Number.isFinite(seconds)) return '--:--';
    if (seconds < 0) {
        const text = formatDuration(-seconds);
        return text === '00:00' ? text : `-${text}`;
    }
    const hours = Math.floor(seconds / 3600);
    const minutes = Math.floor(seconds / 60) % 60;
    const secs = Math.min(59, Math.round(seconds % 60));
    const pad = (n: number) => n.toString().padStart(2, '0');
    const parts = [pad(minutes), pad(secs)];
    if (hours > 0) parts.unshift(pad(hours));
    return parts.join(':');
}

const withLabel = (number: string, label: string): string => `${number} ${label}`;

export function formatDistance(km: number, units: UnitStores, convert = true): string {
    const distance = get(units.distanceUnits);
    return withLabel(formatNumber(convert ? toUserDistance(km, distance) : km, 2), distanceUnitLabel(distance));
}

export function formatVelocity(kmh: number, units: UnitStores, convert = true): string {
    const distance = get(units.distanceUnits);
    const velocity = get(units.velocityUnits);
    const value = convert ? toUserVelocity(kmh, velocity, distance) : kmh;
    const number = velocity === 'pace' ? formatDuration(value) : formatNumber(value, 2);
    return withLabel(number, velocityUnitLabel(velocity, distance));
}

export function formatElevation(m: number, units: UnitStores, convert = true): string {
    const distance = get(units.distanceUnits);
    return withLabel(formatNumber(convert ? toUserElevation(m, distance) : m, 0), elevationUnitLabel(distance));
}

export function formatTemperature(c: number, units: UnitStores, convert = true): string {
    const temperature = get(units.temperatureUnits);
    return withLabel(
        formatNumber(convert ? toUserTemperature(c, temperature) : c, 0),
        temperatureUnitLabel(temperature),
    );
}

export const formatHeartRate = (v: number): string => withLabel(formatNumber(v, 0), heartRateUnitLabel());
export const formatCadence = (v: number): string => withLabel(formatNumber(v, 0), cadenceUnitLabel());
export const formatPower = (v: number): string => withLabel(formatNumber(v, 0), powerUnitLabel());
