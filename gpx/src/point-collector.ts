// Where the reader puts the track points it reads. A long track is little else than its points: a store that
// keeps them as columns of numbers takes their values as read instead of a record per point first.
import { TrackPoint } from './point';
import type { TrackPointExtensions, TrackPointType } from './types';

/** A usual track point's values, as the reader takes them straight from the text. */
export interface UsualTrackPoint {
    lat: number;
    lon: number;
    /** m; undefined when the point has no ele or an unreadable one (the record's `ele`). */
    ele: number | undefined;
    /** ms since 1970; NaN when the point has no time or an unreadable one. */
    time: number;
    /** The point has an extensions element (then its record has `extensions`, maybe {}). */
    extensions: boolean;
    /** It has a TrackPointExtension: its record holds the three readings' keys, each a value or undefined. */
    sensors: boolean;
    atemp: number | undefined;
    hr: number | undefined;
    cad: number | undefined;
    /** The watts of its power record; undefined: no power record. */
    power: number | undefined;
}

/** Where the reader puts each segment's track points, in order; `S` is what a segment's points become. */
export interface TrackPointCollector<S> {
    /** A new segment's points. A segment made for a reading that is then started again is dropped. */
    segment(): S;
    /** A usual point, read straight from the text; the record is reused from point to point: copy what is kept. */
    usual(segment: S, point: Readonly<UsualTrackPoint>): void;
    /** A point of another form, read in full. */
    record(segment: S, point: TrackPointType): void;
}

/** The record of a usual point: the one the general reading makes of the same element. */
export function usualRecord(point: Readonly<UsualTrackPoint>): TrackPointType {
    return {
        attributes: { lat: point.lat, lon: point.lon },
        ele: point.ele,
        time: Number.isNaN(point.time) ? undefined : new Date(point.time),
        extensions: point.extensions ? usualExtensions(point) : undefined,
    };
}

// Each record is made whole as a literal: a record grown key by key keeps room for more keys, and a long
// track holds one per point.
function usualExtensions(point: Readonly<UsualTrackPoint>): TrackPointExtensions {
    const sensors = point.sensors
        ? { 'gpxtpx:atemp': point.atemp, 'gpxtpx:hr': point.hr, 'gpxtpx:cad': point.cad }
        : undefined;
    if (point.power === undefined) return sensors ? { 'gpxtpx:TrackPointExtension': sensors } : {};
    const power = { 'gpxpx:PowerInWatts': point.power };
    return sensors
        ? { 'gpxtpx:TrackPointExtension': sensors, 'gpxpx:PowerExtension': power }
        : { 'gpxpx:PowerExtension': power };
}

/** Each segment's points as a list of records: what `readGPX` gives. */
export const pointRecords: TrackPointCollector<TrackPointType[]> = {
    segment: () => [],
    usual: (segment, point) => segment.push(usualRecord(point)),
    record: (segment, point) => segment.push(point),
};

/**
 * Each segment's points as the model's points, made as they are read: a record kept until the file is built
 * lives through the collector's copying of young objects, while one used at once dies young.
 */
export const trackPoints: TrackPointCollector<TrackPoint[]> = {
    segment: () => [],
    usual: (segment, point) => segment.push(new TrackPoint(usualRecord(point), segment.length)),
    record: (segment, point) => segment.push(new TrackPoint(point, segment.length)),
};
