import type { GPXStatisticsGroup, TrackPoint } from 'gpx';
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
    /** By key, in `EXTRA_SERIES` order; a series without any value is empty. */
    extra: Record<AdditionalDataset, ProfilePoint[]>;
    /** The selection's total distance in the user's unit. */
    length: number;
}

/** The chart's x range is cut into this many columns; a long selection keeps a few points per column. */
export const PROFILE_COLUMNS = 2000;

/** The values of one series along the drawn points (NaN where unknown). */
type Column = Float64Array;

/**
 * Positions worth drawing in each column of x: its first and last point, the lowest and highest value,
 * and its first unknown value, so extremes and gaps survive. A short series keeps every position.
 */
function keptPositions(xs: Float64Array, count: number, values: Column, width: number): number[] {
    if (count <= 4 * PROFILE_COLUMNS) return Array.from({ length: count }, (_, k) => k);
    const kept: number[] = [];
    let k = 0;
    while (k < count) {
        const column = Math.floor(xs[k] / width);
        const first = k;
        let low = -1;
        let high = -1;
        let gap = -1;
        for (; k < count && Math.floor(xs[k] / width) === column; k++) {
            const y = values[k];
            if (Number.isNaN(y)) {
                if (gap < 0) gap = k;
            } else {
                if (low < 0 || y < values[low]) low = k;
                if (high < 0 || y > values[high]) high = k;
            }
        }
        const positions = [first, low, high, gap, k - 1].filter((position) => position >= 0).sort((a, b) => a - b);
        for (const position of positions) if (kept.at(-1) !== position) kept.push(position);
    }
    return kept;
}

const valueOrNaN = (value: number | undefined): number => (value === undefined ? NaN : value);

/**
 * The chart series of a selection, built from the statistics' columns and cut down to what the chart's
 * width can show (each series keeps its extremes, see `keptPositions`). The x values come out strictly
 * increasing: a point that repeats the previous distance (a standing stop, a duplicated point) is left
 * out, since the chart's lookups need sorted, unique x. An unknown elevation or sensor value is null,
 * which the chart draws as a gap, never as a drop to 0.
 */
export function buildSeries(statistics: GPXStatisticsGroup<TrackPoint>, units: ProfileUnits): ProfileSeries {
    const total = statistics.global.length;
    const xs = new Float64Array(total);
    const indices = new Int32Array(total);
    const points: TrackPoint[] = [];
    const slopes = { at: new Float64Array(total), segment: new Float64Array(total), length: new Float64Array(total) };
    const elevation = new Float64Array(total);
    const values: Record<AdditionalDataset, Column> = {
        speed: new Float64Array(total),
        hr: new Float64Array(total),
        cad: new Float64Array(total),
        atemp: new Float64Array(total),
        power: new Float64Array(total),
    };
    const timed = statistics.global.time.total > 0;
    let count = 0;
    let lastX = Number.NEGATIVE_INFINITY;
    statistics.statistics.forEach((segment, k) => {
        const before = statistics.cumulative[k];
        const { points: segmentPoints, columns } = segment.local;
        for (let p = 0; p < segmentPoints.length; p++) {
            const x = toUserDistance(before.distance.total + columns.distanceTotal[p], units.distance);
            if (!(x > lastX)) continue;
            lastX = x;
            const point = segmentPoints[p];
            xs[count] = x;
            indices[count] = before.length + p;
            points.push(point);
            slopes.at[count] = columns.slopeAt[p];
            slopes.segment[count] = columns.slopeSegment[p];
            slopes.length[count] = columns.slopeLength[p];
            elevation[count] = point.ele === undefined ? NaN : toUserElevation(point.ele, units.distance);
            const speed = columns.speedAt(p);
            values.speed[count] =
                timed && speed !== undefined ? toUserVelocity(speed, units.velocity, units.distance) : NaN;
            values.hr[count] = valueOrNaN(point.getHeartRate());
            values.cad[count] = valueOrNaN(point.getCadence());
            const temperature = point.getTemperature();
            values.atemp[count] = temperature === undefined ? NaN : toUserTemperature(temperature, units.temperature);
            values.power[count] = valueOrNaN(point.getPower());
            count++;
        }
    });
    const length = toUserDistance(statistics.global.distance.total, units.distance);
    const width = length / PROFILE_COLUMNS || 1;
    const y = (column: Column, k: number) => (Number.isNaN(column[k]) ? null : column[k]);

    const extra = {} as Record<AdditionalDataset, ProfilePoint[]>;
    for (const { key } of EXTRA_SERIES) {
        const column = values[key];
        const present = (key !== 'speed' || timed) && column.subarray(0, count).some((value) => !Number.isNaN(value));
        extra[key] = present
            ? keptPositions(xs, count, column, width).map((k) => ({ x: xs[k], y: y(column, k), index: indices[k] }))
            : [];
    }
    return {
        elevation: keptPositions(xs, count, elevation, width).map((k) => ({
            x: xs[k],
            y: y(elevation, k),
            index: indices[k],
            time: points[k].time,
            slope: { at: slopes.at[k], segment: slopes.segment[k], length: slopes.length[k] },
            extensions: points[k].getExtensions(),
            point: points[k],
        })),
        extra,
        length,
    };
}
