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

type Sensors = TrackPointExtensions['gpxtpx:TrackPointExtension'];
type Tags = Readonly<Record<string, string>>;

const sensorsIn = (extensions: TrackPointExtensions | undefined): Sensors => extensions?.['gpxtpx:TrackPointExtension'];
const temperatureIn = (sensors: Sensors): number => temperatureValue(sensors?.['gpxtpx:atemp']);
const heartRateIn = (sensors: Sensors): number => sensorValue(sensors?.['gpxtpx:hr']);
const cadenceIn = (sensors: Sensors): number => sensorValue(sensors?.['gpxtpx:cad']);
const powerIn = (extensions: TrackPointExtensions | undefined): number =>
    sensorValue(extensions?.['gpxpx:PowerExtension']?.['gpxpx:PowerInWatts']);
const tagsIn = (sensors: Sensors): Tags => sensors?.['gpxtpx:Extensions'] ?? NO_TAGS;

/** Air temperature in °C. */
export function temperatureOf(point: PointExtensions): number | undefined {
    return noneIfNaN(temperatureIn(sensorsIn(point.extensions)));
}

/** Heart rate in beats per minute. */
export function heartRateOf(point: PointExtensions): number | undefined {
    return noneIfNaN(heartRateIn(sensorsIn(point.extensions)));
}

/** Cadence in revolutions per minute. */
export function cadenceOf(point: PointExtensions): number | undefined {
    return noneIfNaN(cadenceIn(sensorsIn(point.extensions)));
}

/** Power in watts. */
export function powerOf(point: PointExtensions): number | undefined {
    return noneIfNaN(powerIn(point.extensions));
}

/** Its way tags; a point without any gives one shared, frozen record, so measuring allocates nothing. */
export function tagsOf(point: PointExtensions): Tags {
    return tagsIn(sensorsIn(point.extensions));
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
    const sensors = sensorsIn(extensions);
    columns.atemp[k] = temperatureIn(sensors);
    columns.hr[k] = heartRateIn(sensors);
    columns.cad[k] = cadenceIn(sensors);
    columns.power[k] = powerIn(extensions);
    return tagsIn(sensors);
}
