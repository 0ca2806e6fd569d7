// A track point's sensor readings and way tags, read from its extensions: the same for the model's points and
// for a point's data as the reader gives it, so that either measures alike. The rules on a value as written
// serve values kept in columns too (NaN: none).
import type { TrackPointExtensions } from './types';

/** What the readings are read from: a track point, or its data as read. */
export interface PointExtensions {
    extensions?: TrackPointExtensions;
}

const NO_TAGS: Readonly<Record<string, string>> = Object.freeze({});

type Tags = Readonly<Record<string, string>>;

const SENSORS = 'gpxtpx:TrackPointExtension';
const POWER = 'gpxpx:PowerExtension';

// The getters below stay one call deep: the profile reads every point's readings each time it is built.

/** A sensor value, or none when absent or zero (devices write 0 for "no reading"). */
function reading(value: number | undefined): number | undefined {
    return value ? value : undefined;
}

/** An air temperature: 0 °C is a real temperature, so only an absent (or unreadable) value is no reading. */
function temperature(value: unknown): number | undefined {
    return typeof value === 'number' && Number.isFinite(value) ? value : undefined;
}

/** A heart rate, cadence or power as written, NaN when it is no reading. */
export function sensorValue(value: number | undefined): number {
    return reading(value) ?? NaN;
}

/** An air temperature as written, NaN when it is no reading. */
export function temperatureValue(value: unknown): number {
    return temperature(value) ?? NaN;
}

/** Air temperature in °C. */
export function temperatureOf(point: PointExtensions): number | undefined {
    return temperature(point.extensions?.[SENSORS]?.['gpxtpx:atemp']);
}

/** Heart rate in beats per minute. */
export function heartRateOf(point: PointExtensions): number | undefined {
    return reading(point.extensions?.[SENSORS]?.['gpxtpx:hr']);
}

/** Cadence in revolutions per minute. */
export function cadenceOf(point: PointExtensions): number | undefined {
    return reading(point.extensions?.[SENSORS]?.['gpxtpx:cad']);
}

/** Power in watts. */
export function powerOf(point: PointExtensions): number | undefined {
    return reading(point.extensions?.[POWER]?.['gpxpx:PowerInWatts']);
}

/** Its way tags; a point without any gives one shared, frozen record, so measuring allocates nothing. */
export function tagsOf(point: PointExtensions): Tags {
    return point.extensions?.[SENSORS]?.['gpxtpx:Extensions'] ?? NO_TAGS;
}

/** Columns of sensor readings, NaN where a point has none. */
export interface ReadingColumns {
    atemp: Float64Array;
    hr: Float64Array;
    cad: Float64Array;
    power: Float64Array;
}

/**
 * Sets a point's readings at place k of the columns, as the functions above give them, and gives its way
 * tags: its records are read once, which counts when every point of a long track is measured.
 */
export function setReadingsOf(point: PointExtensions, columns: ReadingColumns, k: number): Tags {
    const extensions = point.extensions;
    const sensors = extensions?.[SENSORS];
    columns.atemp[k] = temperatureValue(sensors?.['gpxtpx:atemp']);
    columns.hr[k] = sensorValue(sensors?.['gpxtpx:hr']);
    columns.cad[k] = sensorValue(sensors?.['gpxtpx:cad']);
    columns.power[k] = sensorValue(extensions?.[POWER]?.['gpxpx:PowerInWatts']);
    return sensors?.['gpxtpx:Extensions'] ?? NO_TAGS;
}
