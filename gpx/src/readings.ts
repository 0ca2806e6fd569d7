// A track point's sensor readings and way tags, read from its extensions: the same for the model's points and
// for a point's data as the reader gives it, so that either measures alike.
import type { TrackPointExtensions } from './types';

/** What the readings are read from: a track point, or its data as read. */
export interface PointExtensions {
    extensions?: TrackPointExtensions;
}

const NO_TAGS: Readonly<Record<string, string>> = Object.freeze({});

/** A sensor value, or none when absent or zero (devices write 0 for "no reading"). */
function reading(value: number | undefined): number | undefined {
    return value ? value : undefined;
}

/** Air temperature in °C. 0 °C is a real temperature, so only an absent value is no reading. */
export function temperatureOf(point: PointExtensions): number | undefined {
    const value = point.extensions?.['gpxtpx:TrackPointExtension']?.['gpxtpx:atemp'];
    return typeof value === 'number' && Number.isFinite(value) ? value : undefined;
}

/** Heart rate in beats per minute. */
export function heartRateOf(point: PointExtensions): number | undefined {
    return reading(point.extensions?.['gpxtpx:TrackPointExtension']?.['gpxtpx:hr']);
}

/** Cadence in revolutions per minute. */
export function cadenceOf(point: PointExtensions): number | undefined {
    return reading(point.extensions?.['gpxtpx:TrackPointExtension']?.['gpxtpx:cad']);
}

/** Power in watts. */
export function powerOf(point: PointExtensions): number | undefined {
    return reading(point.extensions?.['gpxpx:PowerExtension']?.['gpxpx:PowerInWatts']);
}

/** Its way tags; a point without any gives one shared, frozen record, so measuring allocates nothing. */
export function tagsOf(point: PointExtensions): Readonly<Record<string, string>> {
    return point.extensions?.['gpxtpx:TrackPointExtension']?.['gpxtpx:Extensions'] ?? NO_TAGS;
}
