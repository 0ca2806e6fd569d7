// A track point's sensor readings and way tags, read from its extensions: the same for the model's points and
// for a point's data as the reader gives it, so that either measures alike. The rules on a value as written
// serve values kept in columns too (NaN: none).
import type { TrackPointExtensions } from './types';

/** What the readings are read from: a track point, or its data as read. */
export interface PointExtensions {
    extensions?: TrackPointExtensions;
}

const NO_TAGS: Readonly<Record<string, string>> = Object.freeze({});

/** A heart rate, cadence or power as written; NaN (none) when absent or zero: devices write 0 for "no reading". */
export function sensorValue(value: number | undefined): number {
    return value ? value : NaN;
}

/** An air temperature as written; NaN (none) only when absent or unreadable: 0 °C is a real temperature. */
export function temperatureValue(value: unknown): number {
    return typeof value === 'number' && Number.isFinite(value) ? value : NaN;
}

const noneIfNaN = (value: number): number | undefined => (Number.isNaN(value) ? undefined : value);

/** Air temperature in °C. */
export function temperatureOf(point: PointExtensions): number | undefined {
    return noneIfNaN(temperatureValue(point.extensions?.['gpxtpx:TrackPointExtension']?.['gpxtpx:atemp']));
}

/** Heart rate in beats per minute. */
export function heartRateOf(point: PointExtensions): number | undefined {
    return noneIfNaN(sensorValue(point.extensions?.['gpxtpx:TrackPointExtension']?.['gpxtpx:hr']));
}

/** Cadence in revolutions per minute. */
export function cadenceOf(point: PointExtensions): number | undefined {
    return noneIfNaN(sensorValue(point.extensions?.['gpxtpx:TrackPointExtension']?.['gpxtpx:cad']));
}

/** Power in watts. */
export function powerOf(point: PointExtensions): number | undefined {
    return noneIfNaN(sensorValue(point.extensions?.['gpxpx:PowerExtension']?.['gpxpx:PowerInWatts']));
}

/** Its way tags; a point without any gives one shared, frozen record, so measuring allocates nothing. */
export function tagsOf(point: PointExtensions): Readonly<Record<string, string>> {
    return point.extensions?.['gpxtpx:TrackPointExtension']?.['gpxtpx:Extensions'] ?? NO_TAGS;
}
