import { reversalOf, type GPXStatisticsGroup, type PointColumns, type TrackPoint } from 'gpx';
import { givenPointValues, type PointValues } from '../../store/files/measured-segments';
import type { AdditionalDataset } from '../../store/settings/app-settings';
import {
    toUserDistance,
    toUserElevation,
    toUserTemperature,
    toUserVelocity,
    type DistanceUnits,
    type TemperatureUnits,
    type VelocityUnits,
} from '../../shell/units';

/** One chart point: x in the user's distance unit, y in the user's unit (null where the value is unknown). */
export interface ProfilePoint {
    x: number;
    y: number | null;
    /** The point's global index in the selection statistics. */
    index: number;
}

export interface ElevationPoint extends ProfilePoint {
    time?: Date;
    slope: { at: number; segment: number; length: number };
    extensions: Record<string, string>;
    point: TrackPoint;
}

export interface ProfileUnits {
    distance: DistanceUnits;
    velocity: VelocityUnits;
    temperature: TemperatureUnits;
}

/** The extra series in chart order; each has its own y axis. */
export const EXTRA_SERIES: readonly { key: AdditionalDataset; axis: string }[] = [
    { key: 'speed', axis: 'yspeed' },
    { key: 'hr', axis: 'yhr' },
    { key: 'cad', axis: 'ycad' },
    { key: 'atemp', axis: 'yatemp' },
    { key: 'power', axis: 'ypower' },
];

export interface ProfileSeries {
    elevation: ElevationPoint[];
    /**
     * Every point of the selection along x (strictly increasing) with its global index, for lookups exact to
     * the point; placed when first read (a hover, a drag), as drawing needs only the points kept.
     */
    readonly positions: Positions;
    /** By key, in `EXTRA_SERIES` order; a series without any value is empty. */
    extra: Record<AdditionalDataset, ProfilePoint[]>;
    /** The selection's total distance in the user's unit. */
    length: number;
}

/** The chart's x range is cut into this many columns; a long selection keeps a few points per column. */
export const PROFILE_COLUMNS = 2000;

/** A series of up to this many points keeps every one; a longer one is cut to a few per column. */
export const SHORT_SERIES = 4 * PROFILE_COLUMNS;

/** The values of one series along the drawn points (NaN where unknown). */
type Column = Float64Array;

/** A segment's point values, in its order or, for a list that reverses the one they were read from, back to front. */
interface SegmentValues {
    values: PointValues;
    reversed: boolean;
}

// Keyed by the segment's statistics columns, which a segment keeps while its points measure alike (an
// undo, a selection of the same file): its points' values are then read again from nothing.
const segmentValues = new WeakMap<object, SegmentValues>();

// The points' own values by their list: a reversed list reads them from the list it reverses.
const pointValues = new WeakMap<readonly TrackPoint[], SegmentValues>();

/**
 * The values of a list that reverses one already read: the same columns read the other way, not copied
 * (a copy of a long track's columns costs more than reading them).
 */
function reversedValues(points: readonly TrackPoint[]): SegmentValues | undefined {
    const reversal = reversalOf(points);
    const source = reversal && pointValues.get(reversal.of);
    if (!source || source.values.elevation.length !== points.length) return undefined;
    return { values: source.values, reversed: !source.reversed };
}

/** The values of a read list, copied where it was read from the columns its statistics were measured from. */
function givenValues(points: readonly TrackPoint[]): SegmentValues | undefined {
    const values = givenPointValues(points);
    return values && { values, reversed: false };
}

function valuesOf(points: readonly TrackPoint[], columns: PointColumns): SegmentValues {
    let read = segmentValues.get(columns) ?? reversedValues(points) ?? givenValues(points);
    if (!read) {
        const n = points.length;
        const values: PointValues = {
            elevation: new Float64Array(n),
            hr: new Float64Array(n),
            cad: new Float64Array(n),
            atemp: new Float64Array(n),
            power: new Float64Array(n),
        };
        for (let p = 0; p < n; p++) {
            const point = points[p];
            values.elevation[p] = valueOrNaN(point.ele);
            values.hr[p] = valueOrNaN(point.getHeartRate());
            values.cad[p] = valueOrNaN(point.getCadence());
            values.atemp[p] = valueOrNaN(point.getTemperature());
            values.power[p] = valueOrNaN(point.getPower());
        }
        read = { values, reversed: false };
    }
    segmentValues.set(columns, read);
    pointValues.set(points, read);
    return read;
}

/**
 * Where each column of x ends among the first `count` positions (exclusive), for columns holding points:
 * the columns all series are cut by, found once per build. None for a series short enough to keep whole.
 */
function columnEnds(xs: Float64Array, count: number, width: number): Int32Array | undefined {
    if (count <= SHORT_SERIES) return undefined;
    const ends = new Int32Array(PROFILE_COLUMNS + 1);
    let columns = 0;
    let k = 0;
    while (k < count) {
        const column = Math.floor(xs[k] / width);
        for (k++; k < count && Math.floor(xs[k] / width) === column; k++);
        ends[columns++] = k;
    }
    return ends.subarray(0, columns);
}

/**
 * Positions worth drawing in each column of x: its first and last point, the lowest and highest value,
 * and its first unknown value, so extremes and gaps survive. A short series keeps every position. The
 * values may be in model units: the conversions to the user's keep the order or reverse it, so the same
 * positions hold the extremes.
 */
function keptPositions(ends: Int32Array | undefined, count: number, values: Column): number[] {
    if (!ends) return Array.from({ length: count }, (_, k) => k);
    const kept: number[] = [];
    let first = 0;
    for (const end of ends) {
        let low = -1;
        let high = -1;
        let gap = -1;
        for (let k = first; k < end; k++) {
            const y = values[k];
            if (Number.isNaN(y)) {
                if (gap < 0) gap = k;
            } else {
                if (low < 0 || y < values[low]) low = k;
                if (high < 0 || y > values[high]) high = k;
            }
        }
        // The column's positions in order, each once: its first, the three found (sorted), its last.
        let a = low;
        let b = high;
        let c = gap;
        if (a > b) [a, b] = [b, a];
        if (b > c) [b, c] = [c, b];
        if (a > b) [a, b] = [b, a];
        for (const position of [first, a, b, c, end - 1])
            if (position >= 0 && kept.at(-1) !== position) kept.push(position);
        first = end;
    }
    return kept;
}

/** Whether the first `count` values hold any known value. */
function anyKnown(values: Column, count: number): boolean {
    for (let k = 0; k < count; k++) if (!Number.isNaN(values[k])) return true;
    return false;
}

const valueOrNaN = (value: number | undefined): number => (value === undefined ? NaN : value);

/**
 * The series built last, by the segment statistics and units they were built from: an undo or redo gives
 * back segments drawn a step before, whose series is then not built again.
 */
const recentSeries: { segments: readonly object[]; units: ProfileUnits; series: ProfileSeries }[] = [];
const RECENT_SERIES = 3;

function builtBefore(statistics: GPXStatisticsGroup<TrackPoint>, units: ProfileUnits): ProfileSeries | undefined {
    const segments = statistics.statistics;
    return recentSeries.find(
        (entry) =>
            entry.units.distance === units.distance &&
            entry.units.velocity === units.velocity &&
            entry.units.temperature === units.temperature &&
            entry.segments.length === segments.length &&
            entry.segments.every((segment, k) => segment === segments[k]),
    )?.series;
}

/**
 * The chart series of a selection, built from the statistics' columns and cut down to what the chart's
 * width can show (each series keeps its extremes, see `keptPositions`); only the kept points are
 * converted to the user's units and made into records. The x values come out strictly increasing: of the
 * points at one distance (a standing stop, a duplicated point) one is kept, since the chart's lookups need
 * sorted, unique x. An unknown elevation or sensor value is null, which the chart
 * draws as a gap, never as a drop to 0.
 */
export function buildSeries(statistics: GPXStatisticsGroup<TrackPoint>, units: ProfileUnits): ProfileSeries {
    let series = builtBefore(statistics, units);
    if (!series) {
        series = seriesOf(statistics, units);
        recentSeries.unshift({ segments: [...statistics.statistics], units: { ...units }, series });
        recentSeries.length = Math.min(recentSeries.length, RECENT_SERIES);
    }
    return series;
}

/** Positions along x (strictly increasing) with their points' global indices. */
interface Positions {
    x: Float64Array;
    index: Int32Array;
}

/** The values of a build along its points, before they are cut down: read only up to the points kept. */
type BuildColumns = Positions & Record<'speed' | keyof PointValues, Column>;

// The first write to fresh memory costs a page fault per page, several milliseconds for a long track's eight
// columns: they serve the next build too, as nothing of them outlives a build.
let spareColumns: BuildColumns | undefined;

function buildColumns(n: number): BuildColumns {
    if (!spareColumns || spareColumns.elevation.length < n) {
        spareColumns = {
            x: new Float64Array(n),
            index: new Int32Array(n),
            elevation: new Float64Array(n),
            speed: new Float64Array(n),
            hr: new Float64Array(n),
            cad: new Float64Array(n),
            atemp: new Float64Array(n),
            power: new Float64Array(n),
        };
    }
    return spareColumns;
}

/**
 * Places the selection's points along x in the user's distance unit, into `into` from its start, and gives
 * their count. Of the points at one distance (a standing stop, a position written twice) one is placed: the
 * first that has an elevation, else the first, so that a copy without one never hides the profile.
 */
function placePoints(statistics: GPXStatisticsGroup<TrackPoint>, distance: DistanceUnits, into: Positions): number {
    const { x: xs, index } = into;
    let count = 0;
    let lastX = Number.NEGATIVE_INFINITY;
    // The point placed last, read only when another point repeats its distance.
    let placedPoints: readonly TrackPoint[] = [];
    let placed = 0;
    // Plain loops: counters a callback changed would live in its closure, slower to reach in the loop.
    for (let k = 0; k < statistics.statistics.length; k++) {
        const before = statistics.cumulative[k];
        const { points, columns } = statistics.statistics[k].local;
        const distances = columns.distanceTotal;
        for (let p = 0; p < distances.length; p++) {
            const x = toUserDistance(before.distance.total + distances[p], distance);
            if (!(x > lastX)) {
                if (x !== lastX || placedPoints[placed].ele !== undefined || points[p].ele === undefined) continue;
                count--;
            }
            lastX = x;
            xs[count] = x;
            index[count] = before.length + p;
            count++;
            placedPoints = points;
            placed = p;
        }
    }
    return count;
}

/** Every point's position, for the chart's lookups: placed again when first asked for, in memory of its own. */
function lookupPositions(statistics: GPXStatisticsGroup<TrackPoint>, distance: DistanceUnits): () => Positions {
    let positions: Positions | undefined;
    return () => {
        if (!positions) {
            const total = statistics.global.length;
            const placed = { x: new Float64Array(total), index: new Int32Array(total) };
            const count = placePoints(statistics, distance, placed);
            positions = { x: placed.x.subarray(0, count), index: placed.index.subarray(0, count) };
        }
        return positions;
    };
}

/** Reads the values of the first `count` placed points into the build's columns, in their order. */
function readPlaced(statistics: GPXStatisticsGroup<TrackPoint>, count: number, into: BuildColumns): void {
    const indices = into.index;
    let placed = 0;
    for (let k = 0; k < statistics.statistics.length; k++) {
        const before = statistics.cumulative[k].length;
        const { points, columns } = statistics.statistics[k].local;
        const { values: own, reversed } = valuesOf(points, columns);
        const last = points.length - 1;
        for (; placed < count && indices[placed] - before <= last; placed++) {
            const p = indices[placed] - before;
            const q = reversed ? last - p : p;
            into.elevation[placed] = own.elevation[q];
            into.speed[placed] = columns.speed[p];
            into.hr[placed] = own.hr[q];
            into.cad[placed] = own.cad[q];
            into.atemp[placed] = own.atemp[q];
            into.power[placed] = own.power[q];
        }
    }
}

function seriesOf(statistics: GPXStatisticsGroup<TrackPoint>, units: ProfileUnits): ProfileSeries {
    const values = buildColumns(statistics.global.length);
    const { x: xs, index: indices } = values;
    const count = placePoints(statistics, units.distance, values);
    readPlaced(statistics, count, values);
    const timed = statistics.global.time.total > 0;
    const length = toUserDistance(statistics.global.distance.total, units.distance);
    const ends = columnEnds(xs, count, length / PROFILE_COLUMNS || 1);
    const convert: Record<AdditionalDataset, (value: number) => number> = {
        speed: (value) => toUserVelocity(value, units.velocity, units.distance),
        hr: (value) => value,
        cad: (value) => value,
        atemp: (value) => toUserTemperature(value, units.temperature),
        power: (value) => value,
    };
    const y = (column: Column, k: number, to: (value: number) => number) =>
        Number.isNaN(column[k]) ? null : to(column[k]);

    const extra = {} as Record<AdditionalDataset, ProfilePoint[]>;
    for (const { key } of EXTRA_SERIES) {
        const column = values[key];
        const present = (key !== 'speed' || timed) && anyKnown(column, count);
        extra[key] = present
            ? keptPositions(ends, count, column).map((k) => ({
                  x: xs[k],
                  y: y(column, k, convert[key]),
                  index: indices[k],
              }))
            : [];
    }
    // The kept positions ascend: the segment each falls in is followed along.
    let segment = 0;
    const elevation = keptPositions(ends, count, values.elevation).map((k): ElevationPoint => {
        const index = indices[k];
        while (segment + 1 < statistics.cumulative.length && statistics.cumulative[segment + 1].length <= index)
            segment++;
        const { points, columns } = statistics.statistics[segment].local;
        const p = index - statistics.cumulative[segment].length;
        const point = points[p];
        return {
            x: xs[k],
            y: y(values.elevation, k, (value) => toUserElevation(value, units.distance)),
            index,
            time: point.time,
            slope: columns.slope(p),
            extensions: point.getExtensions(),
            point,
        };
    });
    const positions = lookupPositions(statistics, units.distance);
    return {
        elevation,
        get positions() {
            return positions();
        },
        extra,
        length,
    };
}

/** The global index of the point nearest to `x` (in the user's distance unit), none without points. */
export function pointNear(positions: ProfileSeries['positions'], x: number): number | undefined {
    const xs = positions.x;
    if (xs.length === 0) return undefined;
    let low = 0;
    let high = xs.length - 1;
    while (low < high) {
        const middle = (low + high) >> 1;
        if (xs[middle] < x) low = middle + 1;
        else high = middle;
    }
    const nearest = low > 0 && x - xs[low - 1] < xs[low] - x ? low - 1 : low;
    return positions.index[nearest];
}
