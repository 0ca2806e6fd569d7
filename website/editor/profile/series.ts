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

/**
 * The chart series of a selection, in one walk over its points. The x values come out strictly
 * increasing: a point that repeats the previous distance (a standing stop, a duplicated point) is left
 * out, since the chart's decimation and lookups need sorted, unique x. An unknown elevation or sensor value
 * is null, which the chart draws as a gap, never as a drop to 0.
 */
export function buildSeries(statistics: GPXStatisticsGroup<TrackPoint>, units: ProfileUnits): ProfileSeries {
    const elevation: ElevationPoint[] = [];
    const values: Record<AdditionalDataset, ProfilePoint[]> = { speed: [], hr: [], cad: [], atemp: [], power: [] };
    const seen: Record<AdditionalDataset, boolean> = {
        speed: false,
        hr: false,
        cad: false,
        atemp: false,
        power: false,
    };
    const timed = statistics.global.time.total > 0;
    let lastX = Number.NEGATIVE_INFINITY;
    const push = (key: AdditionalDataset, x: number, y: number | undefined, index: number) => {
        if (y !== undefined) seen[key] = true;
        values[key].push({ x, y: y ?? null, index });
    };
    statistics.forEachTrackPoint((point, distance, speed, slope, index) => {
        const x = toUserDistance(distance, units.distance);
        if (!(x > lastX)) return;
        lastX = x;
        elevation.push({
            x,
            y: point.ele === undefined ? null : toUserElevation(point.ele, units.distance),
            index,
            time: point.time,
            slope,
            extensions: point.getExtensions(),
            point,
        });
        if (timed) {
            push(
                'speed',
                x,
                speed === undefined ? undefined : toUserVelocity(speed, units.velocity, units.distance),
                index,
            );
        }
        push('hr', x, point.getHeartRate(), index);
        push('cad', x, point.getCadence(), index);
        const temperature = point.getTemperature();
        push(
            'atemp',
            x,
            temperature === undefined ? undefined : toUserTemperature(temperature, units.temperature),
            index,
        );
        push('power', x, point.getPower(), index);
    });
    const extra = {} as Record<AdditionalDataset, ProfilePoint[]>;
    for (const { key } of EXTRA_SERIES) extra[key] = seen[key] ? values[key] : [];
    return { elevation, extra, length: toUserDistance(statistics.global.distance.total, units.distance) };
}
