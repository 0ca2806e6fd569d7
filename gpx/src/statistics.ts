// Statistics of track segments, in model units: km, s, km/h, m, %.
import { haversineDistance } from './geo';
import { ramerDouglasPeucker } from './simplify';
import type { Coordinates } from './types';
import { slidingWindow } from './window';

/** What the statistics read of a track point. */
export interface MeasuredPoint {
    attributes: Coordinates;
    ele?: number;
    time?: Date;
    getTemperature(): number | undefined;
    getHeartRate(): number | undefined;
    getCadence(): number | undefined;
    getPower(): number | undefined;
    getExtensions(): Record<string, string>;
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

/** Milliseconds of a point's time, NaN when it has none (or an invalid one). */
export function timeOf(point: { time?: Date }): number {
    return point.time ? point.time.getTime() : NaN;
}

function sensorValue(point: MeasuredPoint, key: SensorKey): number | undefined {
    switch (key) {
        case 'atemp':
            return point.getTemperature();
        case 'hr':
            return point.getHeartRate();
        case 'cad':
            return point.getCadence();
        case 'power':
            return point.getPower();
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

    constructor(readonly length: number) {
        this.distanceMoving = new Float64Array(length);
        this.distanceTotal = new Float64Array(length);
        this.timeMoving = new Float64Array(length);
        this.timeTotal = new Float64Array(length);
        this.speed = new Float64Array(length).fill(NaN);
        this.gain = new Float64Array(length);
        this.loss = new Float64Array(length);
        this.slopeAt = new Float64Array(length);
        this.slopeSegment = new Float64Array(length);
        this.slopeLength = new Float64Array(length);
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

/** The statistics of one segment: totals (`global`) and per-point values (`local`). */
export class TrackSegmentStatistics<P extends MeasuredPoint = MeasuredPoint> {
    global = new GPXGlobalStatistics();
    readonly local: LocalStatistics<P>;

    /** With `same`, statistics already computed for points that measure alike are taken over, not computed again. */
    constructor(points: readonly P[], same?: TrackSegmentStatistics<MeasuredPoint>) {
        if (same) {
            this.global = same.global;
            this.local = new LocalStatistics([...points], same.local.columns);
            return;
        }
        this.local = new LocalStatistics([...points], new PointColumns(points.length));
        computeSegmentStatistics(this.local.points, this.local.columns, this.global);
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
    for (const key of SENSOR_KEYS) if (sensorValue(a, key) !== sensorValue(b, key)) return false;
    const tagsA = a.getExtensions();
    const tagsB = b.getExtensions();
    const keys = Object.keys(tagsA);
    return keys.length === Object.keys(tagsB).length && keys.every((key) => tagsA[key] === tagsB[key]);
}

function computeSegmentStatistics<P extends MeasuredPoint>(
    points: readonly P[],
    columns: PointColumns,
    global: GPXGlobalStatistics,
): void {
    const n = points.length;
    global.length = n;

    const distances = columns.distanceTotal;
    const times = new Float64Array(n);
    let startTime = NaN;
    let distanceTotal = 0;
    let distanceMoving = 0;
    let timeMoving = 0;
    for (let r = 0; r < n; r++) {
        const p = points[r];
        const d = r === 0 ? 0 : haversineDistance(points[r - 1], p) / 1000;
        distanceTotal += d;
        distances[r] = distanceTotal;

        const t = timeOf(p);
        times[r] = t;
        if (!Number.isNaN(t)) {
            if (Number.isNaN(startTime)) {
                startTime = t;
                global.time.start = p.time;
            }
            global.time.end = p.time;
            columns.timeTotal[r] = (t - startTime) / 1000;
        }

        if (r > 0 && !Number.isNaN(t) && !Number.isNaN(times[r - 1])) {
            const dt = (t - times[r - 1]) / 1000;
            const v = d / (dt / 3600);
            if (v >= MIN_MOVING_SPEED && v <= MAX_MOVING_SPEED) {
                distanceMoving += d;
                timeMoving += dt;
            }
        }
        columns.distanceMoving[r] = distanceMoving;
        columns.timeMoving[r] = timeMoving;

        global.extendBounds(p.attributes);

        for (const key of SENSOR_KEYS) {
            const value = sensorValue(p, key);
            if (value === undefined || !Number.isFinite(value)) continue;
            const average = global[key];
            average.avg = (average.count * average.avg + value) / (average.count + 1);
            average.count += 1;
        }

        if (r > 0) {
            const tags = points[r - 1].getExtensions();
            for (const key in tags) {
                const values = (global.extensions[key] ??= {});
                values[tags[key]] = (values[tags[key]] ?? 0) + d;
            }
        }
    }
    global.distance.total = distanceTotal;
    global.distance.moving = distanceMoving;
    global.time.moving = timeMoving;

    const elevations = new Float64Array(n);
    for (let r = 0; r < n; r++) {
        const ele = points[r].ele;
        elevations[r] = typeof ele === 'number' && Number.isFinite(ele) ? ele : NaN;
    }
    computeElevationStatistics(columns, elevations, global);

    if (global.time.start && global.time.end) {
        global.time.total = (global.time.end.getTime() - global.time.start.getTime()) / 1000;
    }
    global.updateSpeeds();

    slidingWindow(0, n - 1, timeMeasure(times, SPEED_WINDOW), SPEED_WINDOW, (o, s, e) => {
        if (Number.isNaN(times[s]) || Number.isNaN(times[e])) return;
        const seconds = Math.abs(times[e] - times[s]) / 1000;
        columns.speed[o] = (3600 * (distances[e] - distances[s])) / Math.max(seconds, 1);
    });
}

/** Difference of cumulative distances (km). */
function distanceMeasure(distances: Float64Array) {
    return (a: number, b: number) => distances[b] - distances[a];
}

/** Time apart in ms; no time, or the same time, counts as far apart (twice the limit). */
function timeMeasure(times: Float64Array, limit: number) {
    return (a: number, b: number) => {
        const dt = Math.abs(times[b] - times[a]);
        return Number.isNaN(dt) || dt === 0 ? 2 * limit : dt;
    };
}

/**
 * Smoothed gain and loss, and slopes. A missing elevation is unknown: it never counts as 0 m, windows
 * average only the elevations present, and a change is counted only between two known values.
 */
function computeElevationStatistics(
    columns: PointColumns,
    elevations: Float64Array,
    global: GPXGlobalStatistics,
): void {
    const n = columns.length;
    const distances = columns.distanceTotal;
    if (n === 0) return;

    // Running sums of the known elevations and their number, for window means in constant time;
    // nearest known elevation at or after / at or before each index, for slopes.
    const sums = new Float64Array(n + 1);
    const counts = new Int32Array(n + 1);
    const nextKnown = new Int32Array(n);
    const previousKnown = new Int32Array(n);
    const known: number[] = [];
    for (let r = 0; r < n; r++) {
        const isKnown = !Number.isNaN(elevations[r]);
        if (isKnown) known.push(r);
        sums[r + 1] = sums[r] + (isKnown ? elevations[r] : 0);
        counts[r + 1] = counts[r] + (isKnown ? 1 : 0);
        previousKnown[r] = isKnown ? r : r > 0 ? previousKnown[r - 1] : -1;
    }
    for (let r = n - 1; r >= 0; r--) {
        nextKnown[r] = !Number.isNaN(elevations[r]) ? r : r < n - 1 ? nextKnown[r + 1] : n;
    }
    const meanElevation = (s: number, e: number) => {
        const count = counts[e + 1] - counts[s];
        return count > 0 ? (sums[e + 1] - sums[s]) / count : NaN;
    };

    // Key points: the profile simplified in the plane (distance in m, elevation in m), among known elevations.
    const keys = new Set<number>([0, n - 1]);
    for (const { point } of ramerDouglasPeucker(known, ELEVATION_TOLERANCE, (a, b, p) =>
        profileDistance(
            distances[a] * 1000,
            elevations[a],
            distances[b] * 1000,
            elevations[b],
            distances[p] * 1000,
            elevations[p],
        ),
    )) {
        keys.add(point);
    }
    const keyPoints = [...keys].sort((a, b) => a - b);

    const measure = distanceMeasure(distances);
    let previous = NaN;
    let gain = 0;
    let loss = 0;
    for (let m = 0; m + 1 < keyPoints.length; m++) {
        const i = keyPoints[m];
        const j = keyPoints[m + 1];
        let startValue = NaN;
        let endValue = NaN;
        slidingWindow(i, j, measure, ELEVATION_WINDOW, (k, s, e) => {
            let value = k === i || k === j ? elevations[k] : NaN;
            if (Number.isNaN(value)) value = meanElevation(s, e);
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
        });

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

    slidingWindow(0, n - 1, measure, SLOPE_WINDOW, (o, s, e) => {
        const a = nextKnown[s];
        const b = previousKnown[e];
        const length = a < b ? distances[b] - distances[a] : 0;
        columns.slopeAt[o] = length > 0 ? (0.1 * (elevations[b] - elevations[a])) / length : 0;
    });
}

/** Distance from (xp, yp) to the line through (xa, ya) and (xb, yb); to a when the two coincide. */
function profileDistance(xa: number, ya: number, xb: number, yb: number, xp: number, yp: number): number {
    const dx = xb - xa;
    const dy = yb - ya;
    const norm = Math.sqrt(dx * dx + dy * dy);
    if (norm === 0) return Math.hypot(xp - xa, yp - ya);
    return Math.abs(dy * xp - dx * yp + xb * ya - yb * xa) / norm;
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
