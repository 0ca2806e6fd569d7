// Statistics of track segments, in model units: km, s, km/h, m, %.
import { greatCircleDistance } from './geo';
import {
    cadenceOf,
    heartRateOf,
    powerOf,
    sensorValue,
    setReadingsOf,
    tagsOf,
    temperatureOf,
    temperatureValue,
    type PointExtensions,
} from './readings';
import type { Reversal } from './reversal';
import { keptByDeviation, type FarthestPoint } from './simplify';
import type { Coordinates } from './types';
import { DistanceWindow, TimeWindow } from './window';

/**
 * What the statistics read of a track point: a model's point or its data as read, which measure alike (see
 * readings.ts for the sensor values and way tags).
 */
export interface MeasuredPoint extends PointExtensions {
    attributes: Coordinates;
    ele?: number;
    time?: Date;
}

/** A running mean and the number of readings in it. */
export interface Average {
    avg: number;
    count: number;
}

/** Corners of a box in degrees. */
export interface BoundingBox {
    southWest: Coordinates;
    northEast: Coordinates;
}

/** Sensor readings: air temperature (°C), heart rate (bpm), cadence (rpm), power (W). */
export type SensorKey = 'atemp' | 'hr' | 'cad' | 'power';
export const SENSOR_KEYS: readonly SensorKey[] = ['atemp', 'hr', 'cad', 'power'];

/** A step is moving when its speed lies in this range (km/h): slower is standing, faster a jump. */
export const MIN_MOVING_SPEED = 0.5;
export const MAX_MOVING_SPEED = 1500;
/** Tolerance (m) of the key points between which elevation is smoothed. */
export const ELEVATION_TOLERANCE = 20;
/** Windows: elevation smoothing and slope by distance (km), local speed by time (ms). */
export const ELEVATION_WINDOW = 0.1;
export const SLOPE_WINDOW = 0.05;
export const SPEED_WINDOW = 10_000;

/** A box that any position extends (its corners are inverted). */
export function emptyBounds(): BoundingBox {
    return { southWest: { lat: 90, lon: 180 }, northEast: { lat: -90, lon: -180 } };
}

function copyBounds({ southWest, northEast }: BoundingBox): BoundingBox {
    return { southWest: { ...southWest }, northEast: { ...northEast } };
}

function speedOf(km: number, seconds: number): number {
    return seconds > 0 ? km / (seconds / 3600) : 0;
}

/** The latest time a Date holds, in ms from 1970 (and the earliest, negated). */
const MAX_DATE_MS = 8.64e15;

/** Milliseconds of a point's time, NaN when it has none (or an invalid one). */
export function timeOf(point: { time?: Date }): number {
    return point.time ? point.time.getTime() : NaN;
}

type Tags = Readonly<Record<string, string>>;

/**
 * What the statistics read of a segment's points, one column per value: positions in degrees, elevations in
 * m, times in ms since 1970, sensor readings as readings.ts gives them, NaN where a point has none. The
 * buffers serve the next measuring too, so they may be longer than `count`. Way tags are kept apart for the
 * few points that have any.
 */
export class MeasuredColumns {
    count = 0;
    lat = new Float64Array(0);
    lon = new Float64Array(0);
    ele = new Float64Array(0);
    time = new Float64Array(0);
    atemp = new Float64Array(0);
    hr = new Float64Array(0);
    cad = new Float64Array(0);
    power = new Float64Array(0);
    /** The places of the points that have way tags, ascending, and their tags. */
    readonly tagged: number[] = [];
    readonly tags: Tags[] = [];

    constructor(count = 0) {
        this.reset(count);
    }

    /** Room for `count` points, none of them tagged yet; the buffers are kept when they are long enough. */
    reset(count: number): this {
        if (this.lat.length < count) {
            this.lat = new Float64Array(count);
            this.lon = new Float64Array(count);
            this.ele = new Float64Array(count);
            this.time = new Float64Array(count);
            this.atemp = new Float64Array(count);
            this.hr = new Float64Array(count);
            this.cad = new Float64Array(count);
            this.power = new Float64Array(count);
        }
        this.count = count;
        this.tagged.length = 0;
        this.tags.length = 0;
        return this;
    }

    /** The values of `count` points of `points` from `from`, as points 0..count-1 (the earlier ones are dropped). */
    setPoints(points: readonly MeasuredPoint[], from = 0, count = points.length - from): this {
        this.reset(count);
        for (let k = 0; k < count; k++) this.setPoint(k, points[from + k]);
        return this;
    }

    /**
     * The values of the points `reversal` makes, read from its original back to front: each time t becomes
     * mirror − t as the new point's Date holds it (none beyond a Date's range).
     */
    setReversal({ of, mirror }: Reversal): this {
        const n = of.length;
        this.reset(n);
        for (let k = 0; k < n; k++) {
            this.setPoint(k, of[n - 1 - k]);
            if (mirror === undefined) continue;
            const ms = mirror - this.time[k];
            this.time[k] = Math.abs(ms) <= MAX_DATE_MS ? ms : NaN;
        }
        return this;
    }

    /** The values of point k, from a model's point or its data as read. */
    setPoint(k: number, point: MeasuredPoint): void {
        this.lat[k] = point.attributes.lat;
        this.lon[k] = point.attributes.lon;
        this.ele[k] = point.ele ?? NaN;
        this.time[k] = timeOf(point);
        const tags = setReadingsOf(point, this, k);
        const last = this.tagged.length - 1;
        if (last >= 0 && this.tagged[last] >= k) this.setTagsBefore(k, tags);
        else if (hasKeys(tags)) {
            this.tagged.push(k);
            this.tags.push(tags);
        }
    }

    /** The readings of `count` points from `at`, from values as written (NaN: none; no column: none at all). */
    setReadings(key: SensorKey, at: number, values: Float64Array | undefined, count: number): void {
        const column = this[key];
        if (values === undefined) column.fill(NaN, at, at + count);
        else if (key === 'atemp') for (let k = 0; k < count; k++) column[at + k] = temperatureValue(values[k]);
        else for (let k = 0; k < count; k++) column[at + k] = sensorValue(values[k]);
    }

    /** Point k's tags where a later point may have some already: points set out of order, or set again. */
    private setTagsBefore(k: number, tags: Tags): void {
        let place = 0;
        while (this.tagged[place] < k) place++;
        const had = this.tagged[place] === k;
        if (hasKeys(tags)) {
            this.tagged.splice(place, had ? 1 : 0, k);
            this.tags.splice(place, had ? 1 : 0, tags);
        } else if (had) {
            this.tagged.splice(place, 1);
            this.tags.splice(place, 1);
        }
    }
}

/**
 * Totals of a run of points: `length` points, distances in km, times in seconds (`time.start`/`end` are
 * instants), speeds in km/h, elevation gain and loss in metres, bounds in degrees, sensor averages.
 */
export class GPXGlobalStatistics {
    length = 0;
    distance = { moving: 0, total: 0 };
    time: { start?: Date; end?: Date; moving: number; total: number } = { moving: 0, total: 0 };
    speed = { moving: 0, total: 0 };
    elevation = { gain: 0, loss: 0 };
    bounds: BoundingBox = emptyBounds();
    atemp: Average = { avg: 0, count: 0 };
    hr: Average = { avg: 0, count: 0 };
    cad: Average = { avg: 0, count: 0 };
    power: Average = { avg: 0, count: 0 };
    /** Way-tag key → tag value → km covered. */
    extensions: Record<string, Record<string, number>> = {};

    updateSpeeds(): void {
        this.speed.total = speedOf(this.distance.total, this.time.total);
        this.speed.moving = speedOf(this.distance.moving, this.time.moving);
    }

    extendBounds({ lat, lon }: Coordinates): void {
        if (!Number.isFinite(lat) || !Number.isFinite(lon)) return;
        const { southWest, northEast } = this.bounds;
        southWest.lat = Math.min(southWest.lat, lat);
        southWest.lon = Math.min(southWest.lon, lon);
        northEast.lat = Math.max(northEast.lat, lat);
        northEast.lon = Math.max(northEast.lon, lon);
    }

    /** Adds another record to this one, in place. */
    mergeWith(other: GPXGlobalStatistics): this {
        this.length += other.length;
        this.distance.moving += other.distance.moving;
        this.distance.total += other.distance.total;
        this.time.moving += other.time.moving;
        this.time.total += other.time.total;
        this.elevation.gain += other.elevation.gain;
        this.elevation.loss += other.elevation.loss;
        const { start, end } = other.time;
        if (start && (!this.time.start || start.getTime() < this.time.start.getTime())) this.time.start = start;
        if (end && (!this.time.end || end.getTime() > this.time.end.getTime())) this.time.end = end;
        this.updateSpeeds();
        const { southWest, northEast } = this.bounds;
        southWest.lat = Math.min(southWest.lat, other.bounds.southWest.lat);
        southWest.lon = Math.min(southWest.lon, other.bounds.southWest.lon);
        northEast.lat = Math.max(northEast.lat, other.bounds.northEast.lat);
        northEast.lon = Math.max(northEast.lon, other.bounds.northEast.lon);
        for (const key of SENSOR_KEYS) {
            const a = this[key];
            const b = other[key];
            const count = a.count + b.count;
            this[key] = { avg: (a.count * a.avg + b.count * b.avg) / Math.max(1, count), count };
        }
        for (const [key, values] of Object.entries(other.extensions)) {
            const mine = (this.extensions[key] ??= {});
            for (const [value, km] of Object.entries(values)) mine[value] = (mine[value] ?? 0) + km;
        }
        return this;
    }

    /** A copy that shares nothing with this record. */
    clone(): GPXGlobalStatistics {
        return new GPXGlobalStatistics().mergeWith(this);
    }
}

/**
 * Cumulative values at one point, from the segment's first point: distances in km, times in seconds, local
 * speed in km/h, elevation gain and loss in metres, slopes in %.
 */
export interface GPXPointStatistics {
    distance: { moving: number; total: number };
    time: { moving: number; total: number };
    /** Local speed over a short time window, when the window's ends have times. */
    speed?: number;
    elevation: { gain: number; loss: number };
    slope: { at: number; segment: number; length: number };
}

/** A segment's points and the values at each. */
export interface GPXLocalStatistics<P extends MeasuredPoint = MeasuredPoint> {
    points: P[];
    data: GPXPointStatistics[];
}

/**
 * The per-point values of a segment, one column per quantity, cumulative from its first point. Columns keep
 * a long track's statistics to a few arrays instead of several objects per point.
 */
export class PointColumns {
    readonly distanceMoving: Float64Array;
    readonly distanceTotal: Float64Array;
    readonly timeMoving: Float64Array;
    readonly timeTotal: Float64Array;
    /** Local speed; NaN where the window's ends have no times. */
    readonly speed: Float64Array;
    readonly gain: Float64Array;
    readonly loss: Float64Array;
    readonly slopeAt: Float64Array;
    readonly slopeSegment: Float64Array;
    readonly slopeLength: Float64Array;

    /** Zeros for `length` points (speeds NaN), in fresh memory or at the start of `memory`'s columns. */
    constructor(
        readonly length: number,
        memory?: PointColumns,
    ) {
        const column = (spare: Float64Array | undefined) =>
            spare ? spare.subarray(0, length) : new Float64Array(length);
        this.distanceMoving = column(memory?.distanceMoving);
        this.distanceTotal = column(memory?.distanceTotal);
        this.timeMoving = column(memory?.timeMoving);
        this.timeTotal = column(memory?.timeTotal);
        this.speed = memory ? memory.speed.subarray(0, length) : new Float64Array(length).fill(NaN);
        this.gain = column(memory?.gain);
        this.loss = column(memory?.loss);
        this.slopeAt = column(memory?.slopeAt);
        this.slopeSegment = column(memory?.slopeSegment);
        this.slopeLength = column(memory?.slopeLength);
    }

    speedAt(k: number): number | undefined {
        const speed = this.speed[k];
        return Number.isNaN(speed) ? undefined : speed;
    }

    slope(k: number): GPXPointStatistics['slope'] {
        return { at: this.slopeAt[k], segment: this.slopeSegment[k], length: this.slopeLength[k] };
    }

    record(k: number): GPXPointStatistics {
        const record: GPXPointStatistics = {
            distance: { moving: this.distanceMoving[k], total: this.distanceTotal[k] },
            time: { moving: this.timeMoving[k], total: this.timeTotal[k] },
            elevation: { gain: this.gain[k], loss: this.loss[k] },
            slope: this.slope(k),
        };
        const speed = this.speedAt(k);
        if (speed !== undefined) record.speed = speed;
        return record;
    }
}

// Columns written once ahead (`prepareColumns`), which the next segment measured takes whole: the first write
// to fresh memory costs a page fault per page, for a long track more than measuring it.
let prepared: PointColumns | undefined;

/**
 * Writes columns for up to `length` points ahead, while the thread has nothing else to do, so that the next
 * measuring of that many points or fewer writes no fresh memory. They serve once, as they leave with the
 * statistics measured into them.
 */
export function prepareColumns(length: number): void {
    if (prepared && prepared.length >= length) return;
    const columns = new PointColumns(length);
    // The speeds were written (NaN) as the columns were made; the zeros of the rest are written here.
    for (const column of Object.values(columns))
        if (column instanceof Float64Array && column !== columns.speed) column.fill(0);
    prepared = columns;
}

/**
 * Columns of zeros (speeds NaN) for `length` points: the prepared ones when they are long enough, and not
 * twice as long (their memory stays with the statistics measured into them).
 */
function takeColumns(length: number): PointColumns {
    if (!prepared || prepared.length < length || 2 * length < prepared.length) return new PointColumns(length);
    const columns = new PointColumns(length, prepared);
    prepared = undefined;
    return columns;
}

/** The segment's points and their values; the per-point records are made only when someone reads them. */
export class LocalStatistics<P extends MeasuredPoint> implements GPXLocalStatistics<P> {
    private _data: GPXPointStatistics[] | undefined;

    constructor(
        readonly points: P[],
        readonly columns: PointColumns,
    ) {}

    get data(): GPXPointStatistics[] {
        this._data ??= Array.from({ length: this.columns.length }, (_, k) => this.columns.record(k));
        return this._data;
    }
}

/** Totals and per-point values measured already, whose points measure alike. */
export interface MeasuredStatistics {
    global: GPXGlobalStatistics;
    local: { columns: PointColumns };
}

/** The statistics of one segment: totals (`global`) and per-point values (`local`). */
export class TrackSegmentStatistics<P extends MeasuredPoint = MeasuredPoint> {
    global = new GPXGlobalStatistics();
    readonly local: LocalStatistics<P>;

    /**
     * With `same`, statistics already computed for points that measure alike are taken over, not computed
     * again. A frozen list is kept as it is (it cannot change), so `local.points` tells which list it was.
     */
    constructor(points: readonly P[], same?: MeasuredStatistics) {
        const own = (Object.isFrozen(points) ? points : points.slice()) as P[];
        if (same) {
            this.global = same.global;
            this.local = new LocalStatistics(own, same.local.columns);
            return;
        }
        this.local = new LocalStatistics(own, takeColumns(points.length));
        fillRun(spareRun, points, 0);
        computeSegmentStatistics(spareRun, points, this.local.columns, this.global);
    }

    /**
     * The statistics of the points whose values the columns hold, without the points (`local.points` is
     * empty): they are given later (see `same`), and slicing needs them.
     */
    static ofColumns<P extends MeasuredPoint = MeasuredPoint>(measured: MeasuredColumns): TrackSegmentStatistics<P> {
        const global = new GPXGlobalStatistics();
        const columns = takeColumns(measured.count);
        computeSegmentStatistics(measured, [], columns, global);
        return new TrackSegmentStatistics<P>([], { global, local: { columns } });
    }

    /** These statistics for another version of the segment's points; none when some point measures differently. */
    forPoints<Q extends MeasuredPoint>(points: readonly Q[]): TrackSegmentStatistics<Q> | undefined {
        const mine = this.local.points;
        const alike = points.length === mine.length && points.every((point, k) => measuresAlike(point, mine[k]));
        return alike ? new TrackSegmentStatistics(points, this) : undefined;
    }

    /** Totals of the points start..end (inclusive), clamped to the segment. */
    sliced(start: number, end: number): GPXGlobalStatistics {
        const length = this.global.length;
        if (start < 0) start = 0;
        else if (start >= length) return new GPXGlobalStatistics();
        if (end < start) return new GPXGlobalStatistics();
        if (end >= length) end = length - 1;
        if (start === 0 && end === length - 1) return this.global;

        const c = this.local.columns;
        const result = new GPXGlobalStatistics();
        result.length = end - start + 1;
        result.distance.moving = c.distanceMoving[end] - c.distanceMoving[start];
        result.distance.total = c.distanceTotal[end] - c.distanceTotal[start];
        result.time.moving = c.timeMoving[end] - c.timeMoving[start];
        result.elevation.gain = c.gain[end] - c.gain[start];
        result.elevation.loss = c.loss[end] - c.loss[start];
        // An untimed point has a total time of 0, so the span comes from the timed points nearest the ends,
        // as a segment's own span does: never a negative duration.
        const points = this.local.points;
        let first = start;
        while (first <= end && Number.isNaN(timeOf(points[first]))) first++;
        let last = end;
        while (last >= first && Number.isNaN(timeOf(points[last]))) last--;
        if (first <= last) {
            result.time.start = points[first].time;
            result.time.end = points[last].time;
            result.time.total = c.timeTotal[last] - c.timeTotal[first];
        }
        result.updateSpeeds();
        result.bounds = copyBounds(this.global.bounds);
        for (const key of SENSOR_KEYS) result[key] = { ...this.global[key] };
        return result;
    }
}

/** Whether two points give the same statistics: position, elevation, time, sensor values and way tags. */
function measuresAlike(a: MeasuredPoint, b: MeasuredPoint): boolean {
    if (a === b) return true;
    if (a.attributes.lat !== b.attributes.lat || a.attributes.lon !== b.attributes.lon) return false;
    if (a.ele !== b.ele && !(Number.isNaN(a.ele) && Number.isNaN(b.ele))) return false;
    const ta = timeOf(a);
    const tb = timeOf(b);
    if (ta !== tb && !(Number.isNaN(ta) && Number.isNaN(tb))) return false;
    if (temperatureOf(a) !== temperatureOf(b) || heartRateOf(a) !== heartRateOf(b)) return false;
    if (cadenceOf(a) !== cadenceOf(b) || powerOf(a) !== powerOf(b)) return false;
    return sameTags(tagsOf(a), tagsOf(b));
}

/** The same way tags with the same values, compared without listing the keys: a long track has many points. */
function sameTags(a: Readonly<Record<string, string>>, b: Readonly<Record<string, string>>): boolean {
    let count = 0;
    for (const key in a) {
        if (!Object.hasOwn(a, key)) continue;
        if (a[key] !== b[key]) return false;
        count++;
    }
    for (const key in b) if (Object.hasOwn(b, key)) count--;
    return count === 0;
}

/**
 * Points are measured a run at a time, their values copied into columns of this many: small columns serve
 * every measuring, where columns for a whole long track would be fresh memory the first time (see
 * `measuredValues`) and kept for good.
 */
const RUN_POINTS = 4096;
const spareRun = new MeasuredColumns(RUN_POINTS);

/** The values of the run of points from `from` (at most RUN_POINTS), into `run`, whose buffers stay the same. */
function fillRun(run: MeasuredColumns, points: readonly MeasuredPoint[], from: number): void {
    run.setPoints(points, from, Math.min(RUN_POINTS, points.length - from));
}

/**
 * Measures the segment whose per-point values `columns` receives. `measured` holds the values of its first
 * points, and the pass sets those of the next runs of `points` into it as it comes to them (no points when
 * it holds them all).
 */
function computeSegmentStatistics(
    measured: MeasuredColumns,
    points: readonly MeasuredPoint[],
    columns: PointColumns,
    global: GPXGlobalStatistics,
): void {
    const n = columns.length;
    global.length = n;
    const values = measuredValues(n);
    const { times, bounds } = values;
    const { southWest, northEast } = global.bounds;
    bounds.set([southWest.lat, southWest.lon, northEast.lat, northEast.lon]);
    measurePoints(measured, points, columns, global, values);
    if (n > 0) {
        global.distance.total = columns.distanceTotal[n - 1];
        global.distance.moving = columns.distanceMoving[n - 1];
        global.time.moving = columns.timeMoving[n - 1];
    }
    global.bounds = { southWest: { lat: bounds[0], lon: bounds[1] }, northEast: { lat: bounds[2], lon: bounds[3] } };
    let first = 0;
    while (first < n && Number.isNaN(times[first])) first++;
    let last = n - 1;
    while (last > first && Number.isNaN(times[last])) last--;
    if (first < n) {
        global.time.start = new Date(times[first]);
        global.time.end = new Date(times[last]);
        global.time.total = (times[last] - times[first]) / 1000;
    }
    computeElevationStatistics(columns, values, global);
    global.updateSpeeds();
    computeLocalSpeeds(columns, times);
}

/**
 * What the pass over the points leaves for the passes that follow: each point's time (ms) and elevation (m),
 * NaN where unknown; running sums of the known elevations and their number, for window means in constant
 * time; the indices of the known elevations and their place in the profile's plane (x the cumulative
 * distance in m, y the elevation in m); and the box of the positions (south, west, north, east). Read only
 * up to the number of points measured: the buffers serve the next measuring too.
 */
class MeasuredValues {
    readonly times: Float64Array;
    readonly elevations: Float64Array;
    readonly sums: Float64Array;
    readonly counts: Int32Array;
    readonly known: Int32Array;
    readonly xs: Float64Array;
    readonly ys: Float64Array;
    /** What the profile's simplification keeps of the known elevations. */
    readonly kept: Float64Array;
    readonly bounds = new Float64Array(4);

    constructor(readonly capacity: number) {
        this.times = new Float64Array(capacity);
        this.elevations = new Float64Array(capacity);
        this.sums = new Float64Array(capacity + 1);
        this.counts = new Int32Array(capacity + 1);
        this.known = new Int32Array(capacity);
        this.xs = new Float64Array(capacity);
        this.ys = new Float64Array(capacity);
        this.kept = new Float64Array(capacity);
    }
}

// Memory fresh from the system costs a page fault at the first touch of each page: several milliseconds for
// the buffers of a long track, more than measuring it once they are in place. So they are kept for the next.
let spareValues: MeasuredValues | undefined;

/** Buffers for n points. */
function measuredValues(n: number): MeasuredValues {
    if (!spareValues || spareValues.capacity < n) spareValues = new MeasuredValues(n);
    return spareValues;
}

/**
 * The one pass over the points' values: cumulative distances and times, moving steps, bounds, sensor
 * averages, distances per way tag and the known elevations. Reads each value once, keeps its running values
 * in locals and ends with its loop: code after a long loop that has not run yet when the loop is compiled
 * sends every later call back to the interpreter, so whatever follows is the caller's. `measured` holds the
 * values of a run of points, from the segment's point `offset`, then of the next runs of `points`.
 */
function measurePoints(
    measured: MeasuredColumns,
    points: readonly MeasuredPoint[],
    columns: PointColumns,
    global: GPXGlobalStatistics,
    values: MeasuredValues,
): void {
    const n = columns.length;
    const { distanceTotal: totals, distanceMoving: movingDistances, timeTotal: totalTimes } = columns;
    const movingTimes = columns.timeMoving;
    const { times, elevations, sums, counts, known, xs, ys, bounds } = values;
    const { atemp, hr, cad, power, extensions } = global;
    const { lat: lats, lon: lons, ele: eles, time: ownTimes, tagged, tags } = measured;
    const { atemp: temperatures, hr: heartRates, cad: cadences, power: powers } = measured;
    let offset = 0;
    let end = measured.count;
    // The next point of the run with way tags (the run's end: none), its place among them, and the tags
    // of the point before, which the step from it belongs to.
    let tag = 0;
    let nextTagged = tagged.length > 0 ? tagged[0] : end;
    let previousTags: Tags | undefined;
    let startTime = NaN;
    let previousTime = NaN;
    let previousLat = NaN;
    let previousLon = NaN;
    let distanceTotal = 0;
    let distanceMoving = 0;
    let timeMoving = 0;
    let elevationSum = 0;
    let knownCount = 0;
    for (let r = 0; r < n; r++) {
        if (r === end) {
            fillRun(measured, points, r);
            offset = r;
            end = r + measured.count;
            tag = 0;
            nextTagged = tagged.length > 0 ? offset + tagged[0] : end;
        }
        const i = r - offset;
        const lat = lats[i];
        const lon = lons[i];
        const d = r === 0 ? 0 : greatCircleDistance(previousLat, previousLon, lat, lon) / 1000;
        distanceTotal += d;
        totals[r] = distanceTotal;

        const t = ownTimes[i];
        times[r] = t;
        if (!Number.isNaN(t)) {
            if (Number.isNaN(startTime)) startTime = t;
            totalTimes[r] = (t - startTime) / 1000;
            if (!Number.isNaN(previousTime)) {
                const dt = (t - previousTime) / 1000;
                const v = d / (dt / 3600);
                if (v >= MIN_MOVING_SPEED && v <= MAX_MOVING_SPEED) {
                    distanceMoving += d;
                    timeMoving += dt;
                }
            }
        }
        movingDistances[r] = distanceMoving;
        movingTimes[r] = timeMoving;

        if (Number.isFinite(lat) && Number.isFinite(lon)) {
            bounds[0] = Math.min(bounds[0], lat);
            bounds[1] = Math.min(bounds[1], lon);
            bounds[2] = Math.max(bounds[2], lat);
            bounds[3] = Math.max(bounds[3], lon);
        }

        const ele = eles[i];
        const isKnown = Number.isFinite(ele);
        elevations[r] = isKnown ? ele : NaN;
        elevationSum += isKnown ? ele : 0;
        sums[r + 1] = elevationSum;
        if (isKnown) {
            known[knownCount] = r;
            xs[knownCount] = distanceTotal * 1000;
            ys[knownCount] = ele;
            knownCount++;
        }
        counts[r + 1] = knownCount;

        addReading(atemp, temperatures[i]);
        addReading(hr, heartRates[i]);
        addReading(cad, cadences[i]);
        addReading(power, powers[i]);

        // A step's distance belongs to the way tags of the point where it starts.
        if (previousTags !== undefined) {
            for (const key in previousTags) {
                const byValue = (extensions[key] ??= {});
                byValue[previousTags[key]] = (byValue[previousTags[key]] ?? 0) + d;
            }
        }
        previousTags = undefined;
        if (r === nextTagged) {
            previousTags = tags[tag];
            tag++;
            nextTagged = tag < tagged.length ? offset + tagged[tag] : end;
        }
        previousTime = t;
        previousLat = lat;
        previousLon = lon;
    }
}

function hasKeys(record: object): boolean {
    for (const _ in record) return true;
    return false;
}

/** Adds a sensor reading to a running mean; an absent (NaN) or unreadable value is no reading. */
function addReading(average: Average, value: number): void {
    if (!Number.isFinite(value)) return;
    average.avg = (average.count * average.avg + value) / (average.count + 1);
    average.count += 1;
}

/** Local speed over a time window, where both of the window's ends have times. */
function computeLocalSpeeds(columns: PointColumns, times: Float64Array): void {
    const n = columns.length;
    const distances = columns.distanceTotal;
    const window = new TimeWindow(times, 0, n - 1, SPEED_WINDOW);
    for (let o = 0; o < n; o++) {
        window.moveTo(o);
        const { start, end } = window;
        if (Number.isNaN(times[start]) || Number.isNaN(times[end])) continue;
        const seconds = Math.abs(times[end] - times[start]) / 1000;
        columns.speed[o] = (3600 * (distances[end] - distances[start])) / Math.max(seconds, 1);
    }
}

/** Mean of the known elevations of s..e, NaN when none is known. */
function meanElevation(sums: Float64Array, counts: Int32Array, s: number, e: number): number {
    const count = counts[e + 1] - counts[s];
    return count > 0 ? (sums[e + 1] - sums[s]) / count : NaN;
}

/**
 * Smoothed gain and loss, and slopes. A missing elevation is unknown: it never counts as 0 m, windows
 * average only the elevations present, and a change is counted only between two known values.
 */
function computeElevationStatistics(columns: PointColumns, values: MeasuredValues, global: GPXGlobalStatistics): void {
    const n = columns.length;
    const distances = columns.distanceTotal;
    if (n === 0) return;

    const { elevations, sums, counts } = values;
    const known = values.known.subarray(0, counts[n]);
    const keyPoints = profileKeyPoints(n, values, known);

    let previous = NaN;
    let gain = 0;
    let loss = 0;
    for (let m = 0; m + 1 < keyPoints.length; m++) {
        const i = keyPoints[m];
        const j = keyPoints[m + 1];
        let startValue = NaN;
        let endValue = NaN;
        const window = new DistanceWindow(distances, i, j, ELEVATION_WINDOW);
        for (let k = i; k <= j; k++) {
            window.moveTo(k);
            let value = k === i || k === j ? elevations[k] : NaN;
            if (Number.isNaN(value)) value = meanElevation(sums, counts, window.start, window.end);
            if (k === i) startValue = value;
            if (k === j) endValue = value;
            if (!Number.isNaN(value)) {
                if (!Number.isNaN(previous)) {
                    const change = value - previous;
                    if (change > 0) gain += change;
                    else loss -= change;
                }
                previous = value;
            }
            if (k < j) {
                columns.gain[k] = gain;
                columns.loss[k] = loss;
            }
        }

        const length = distances[j] - distances[i];
        const rise = endValue - startValue;
        const slope = length > 0 && !Number.isNaN(rise) ? (0.1 * rise) / length : 0;
        const last = m + 2 === keyPoints.length ? j : j - 1;
        columns.slopeSegment.fill(slope, i, last + 1);
        columns.slopeLength.fill(length, i, last + 1);
    }
    columns.gain[n - 1] = gain;
    columns.loss[n - 1] = loss;
    global.elevation.gain = gain;
    global.elevation.loss = loss;

    slopesAt(columns, elevations, known);
}

/** The slope at each point, between the known elevations nearest to the ends of its window, inside it. */
function slopesAt(columns: PointColumns, elevations: Float64Array, known: Int32Array): void {
    const n = columns.length;
    const distances = columns.distanceTotal;
    const knownCount = known.length;
    const window = new DistanceWindow(distances, 0, n - 1, SLOPE_WINDOW);
    let after = 0;
    let before = -1;
    for (let o = 0; o < n; o++) {
        window.moveTo(o);
        while (after < knownCount && known[after] < window.start) after++;
        while (before + 1 < knownCount && known[before + 1] <= window.end) before++;
        const a = after < knownCount ? known[after] : n;
        const b = before >= 0 ? known[before] : -1;
        const length = a < b ? distances[b] - distances[a] : 0;
        columns.slopeAt[o] = length > 0 ? (0.1 * (elevations[b] - elevations[a])) / length : 0;
    }
}

/**
 * Indices of the key points of the profile of n points: the first and last points, and the known elevations
 * that the profile simplified in its plane keeps.
 */
function profileKeyPoints(n: number, values: MeasuredValues, known: Int32Array): number[] {
    const m = known.length;
    const keys = [0];
    if (m > 1) {
        const { xs, ys } = values;
        const farthest = (i: number, j: number) => farthestInProfile(xs, ys, i, j);
        const kept = keptByDeviation(m, ELEVATION_TOLERANCE, farthest, values.kept);
        for (let q = 0; q < m; q++) {
            if ((q === 0 || q === m - 1 || kept[q] >= 0) && known[q] > keys[keys.length - 1]) keys.push(known[q]);
        }
    } else if (m === 1 && known[0] > 0) {
        keys.push(known[0]);
    }
    if (n - 1 > keys[keys.length - 1]) keys.push(n - 1);
    return keys;
}

/** The point of i..j farthest from the line through i and j (from i when the two coincide), in the plane. */
function farthestInProfile(xs: Float64Array, ys: Float64Array, i: number, j: number): FarthestPoint {
    const index = farthestIndex(xs, ys, i, j);
    return { index, distance: index < 0 ? 0 : profileDistance(xs, ys, i, j, index) };
}

/** Distance of point k from the line through i and j (from i when the two coincide), in the plane. */
function profileDistance(xs: Float64Array, ys: Float64Array, i: number, j: number, k: number): number {
    const dx = xs[j] - xs[i];
    const dy = ys[j] - ys[i];
    const norm = Math.sqrt(dx * dx + dy * dy);
    if (norm === 0) return Math.hypot(xs[k] - xs[i], ys[k] - ys[i]);
    return Math.abs(dy * xs[k] - dx * ys[k] + xs[j] * ys[i] - ys[j] * xs[i]) / norm;
}

/**
 * Index of the first of the points farthest from the line, −1 when none lies off it. The distance is
 * |numerator| / norm with one norm for the stretch, and dividing by it never reverses an order, so a point is
 * divided only when its numerator beats the best one. Only the index leaves the loop (see
 * `measurePoints`).
 */
function farthestIndex(xs: Float64Array, ys: Float64Array, i: number, j: number): number {
    const xa = xs[i];
    const ya = ys[i];
    const xb = xs[j];
    const yb = ys[j];
    const dx = xb - xa;
    const dy = yb - ya;
    const norm = Math.sqrt(dx * dx + dy * dy);
    if (norm === 0) return farthestFromEnd(xs, ys, i, j);
    const ab = xb * ya;
    const ba = yb * xa;
    let best = 0;
    let bestNumerator = 0;
    let index = -1;
    for (let k = i + 1; k < j; k++) {
        const numerator = Math.abs(dy * xs[k] - dx * ys[k] + ab - ba);
        if (numerator > bestNumerator) {
            const d = numerator / norm;
            if (d > best) {
                best = d;
                index = k;
                bestNumerator = numerator;
            }
        }
    }
    return index;
}

/** Index of the first of the points of i..j farthest from i, where i and j coincide; −1 when all lie there. */
function farthestFromEnd(xs: Float64Array, ys: Float64Array, i: number, j: number): number {
    let best = 0;
    let index = -1;
    for (let k = i + 1; k < j; k++) {
        const d = Math.hypot(xs[k] - xs[i], ys[k] - ys[i]);
        if (d > best) {
            best = d;
            index = k;
        }
    }
    return index;
}

/** A point of a group with its values cumulative from the group's first point (units of `GPXPointStatistics`). */
export interface GroupPoint<P extends MeasuredPoint = MeasuredPoint> {
    trkpt: P;
    distance: { moving: number; total: number };
    time: { moving: number; total: number };
    speed?: number;
    elevation: { gain: number; loss: number };
    slope: { at: number; segment: number; length: number };
}

/** Segment statistics in order, addressed by one global point index. */
export class GPXStatisticsGroup<P extends MeasuredPoint = MeasuredPoint> {
    statistics: TrackSegmentStatistics<P>[] = [];
    /** The totals before each segment: the k-th is the merge of segments 0..k − 1. */
    cumulative: GPXGlobalStatistics[] = [];
    global = new GPXGlobalStatistics();

    add(statistics: TrackSegmentStatistics<P> | GPXStatisticsGroup<P>): void {
        if (statistics instanceof GPXStatisticsGroup) {
            for (const s of statistics.statistics) this.add(s);
            return;
        }
        this.statistics.push(statistics);
        this.cumulative.push(this.global.clone());
        this.global.mergeWith(statistics.global);
    }

    /** Totals of the global index range start..end (inclusive). */
    sliced(start: number, end: number): GPXGlobalStatistics {
        const result = new GPXGlobalStatistics();
        this.statistics.forEach((s, k) => {
            const offset = this.cumulative[k].length;
            const length = s.global.length;
            if (length === 0 || offset > end || offset + length - 1 < start) return;
            result.mergeWith(s.sliced(Math.max(0, start - offset), Math.min(length - 1, end - offset)));
        });
        return result;
    }

    /** Index of the segment holding the global point index, -1 when there is none. */
    private segmentOf(index: number): number {
        if (!(index >= 0 && index < this.global.length)) return -1;
        let low = 0;
        let high = this.statistics.length - 1;
        while (low < high) {
            const middle = (low + high + 1) >> 1;
            if (this.cumulative[middle].length <= index) low = middle;
            else high = middle - 1;
        }
        return low;
    }

    getTrackPoint(index: number): GroupPoint<P> | undefined {
        const k = this.segmentOf(index);
        if (k < 0) return undefined;
        const before = this.cumulative[k];
        const { points, columns: c } = this.statistics[k].local;
        const p = index - before.length;
        return {
            trkpt: points[p],
            distance: {
                moving: before.distance.moving + c.distanceMoving[p],
                total: before.distance.total + c.distanceTotal[p],
            },
            time: { moving: before.time.moving + c.timeMoving[p], total: before.time.total + c.timeTotal[p] },
            speed: c.speedAt(p),
            elevation: { gain: before.elevation.gain + c.gain[p], loss: before.elevation.loss + c.loss[p] },
            slope: c.slope(p),
        };
    }

    forEachTrackPoint(
        callback: (
            point: P,
            distance: number,
            speed: number | undefined,
            slope: GPXPointStatistics['slope'],
            index: number,
        ) => void,
    ): void {
        this.statistics.forEach((s, k) => {
            const before = this.cumulative[k];
            const c = s.local.columns;
            s.local.points.forEach((point, p) => {
                callback(
                    point,
                    before.distance.total + c.distanceTotal[p],
                    c.speedAt(p),
                    c.slope(p),
                    before.length + p,
                );
            });
        });
    }
}
