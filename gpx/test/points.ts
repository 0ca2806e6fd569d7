import { TrackPoint } from '../src/point';
import type { TrackPointExtension } from '../src/types';

export interface PointOptions {
    ele?: number;
    /** Seconds after 2024-05-01T10:00:00Z. */
    t?: number;
    atemp?: number;
    hr?: number;
    cad?: number;
    power?: number;
    tags?: Record<string, string>;
}

export const T0 = Date.UTC(2024, 4, 1, 10, 0, 0);

/** Degrees of longitude on the equator that make the given number of km. */
export const KM = 1 / 111.19508;

export function point(lat: number, lon: number, o: PointOptions = {}): TrackPoint {
    const sensors: TrackPointExtension = {};
    if (o.atemp !== undefined) sensors['gpxtpx:atemp'] = o.atemp;
    if (o.hr !== undefined) sensors['gpxtpx:hr'] = o.hr;
    if (o.cad !== undefined) sensors['gpxtpx:cad'] = o.cad;
    if (o.tags) sensors['gpxtpx:Extensions'] = o.tags;
    return new TrackPoint({
        attributes: { lat, lon },
        ele: o.ele,
        time: o.t === undefined ? undefined : new Date(T0 + o.t * 1000),
        extensions: {
            'gpxtpx:TrackPointExtension': sensors,
            ...(o.power === undefined ? {} : { 'gpxpx:PowerExtension': { 'gpxpx:PowerInWatts': o.power } }),
        },
    });
}

/** Points along the equator at the given km. */
export function line(kms: number[], options: (k: number) => PointOptions = () => ({})): TrackPoint[] {
    return kms.map((km, k) => point(0, km * KM, options(k)));
}
