import { immerable } from 'immer';
import { GPXTreeLeaf } from './node';
import { TrackPoint } from './point';
import { TrackSegmentStatistics } from './statistics';
import {
    changeSegmentTimestamps,
    createSegmentArtificialTimestamps,
    replaceTimedPoints,
    reverseSegment,
    roundTripSegment,
} from './timestamps';
import type { Bounds, Coordinates, ExcludeKey, TrackSegmentData, TrackSegmentType } from './types';

export function isInBounds(position: Coordinates, [southWest, northEast]: Bounds): boolean {
    return (
        southWest.lat <= position.lat &&
        position.lat <= northEast.lat &&
        southWest.lon <= position.lon &&
        position.lon <= northEast.lon
    );
}

export interface LineStringFeature {
    type: 'Feature';
    geometry: { type: 'LineString'; coordinates: [number, number][] };
    properties: { color?: string; opacity?: number; width?: number };
}

export class TrackSegment extends GPXTreeLeaf<TrackSegmentData> {
    static [immerable] = true;

    trkpt: TrackPoint[];

    constructor(segment?: TrackSegmentType) {
        super();
        this.trkpt = (segment?.trkpt ?? []).map((point, index) => new TrackPoint(point, index));
        if (segment?._data) this._data = { ...segment._data };
    }

    getNumberOfTrackPoints(): number {
        return this.trkpt.length;
    }

    getStartTimestamp(): Date | undefined {
        return this.trkpt[0]?.time;
    }

    getEndTimestamp(): Date | undefined {
        return this.trkpt[this.trkpt.length - 1]?.time;
    }

    getSegments(): TrackSegment[] {
        return [this];
    }

    getTrackPoints(): TrackPoint[] {
        return this.trkpt;
    }

    /** Computed anew on every call: callers keep the result. */
    getStatistics(): TrackSegmentStatistics<TrackPoint> {
        return new TrackSegmentStatistics(this.trkpt);
    }

    /**
     * Replaces points start..end by the given ones. The speed, start time and gap handling give the new
     * and following points their times; without them the points are replaced as they are.
     */
    replaceTrackPoints(
        start: number,
        end: number,
        points: TrackPoint[],
        speed?: number,
        startTime?: Date,
        removeGaps?: boolean,
    ): void {
        replaceTimedPoints(this, start, end, points, speed, startTime, removeGaps);
    }

    _reverse(oldEnd?: Date, newStart?: Date): void {
        reverseSegment(this, oldEnd, newStart);
    }

    roundTrip(): void {
        roundTripSegment(this);
    }

    changeTimestamps(startTime: Date, speed: number | undefined, ratio: number, lastPoint?: TrackPoint): void {
        changeSegmentTimestamps([this], startTime, speed, ratio, lastPoint);
    }

    createArtificialTimestamps(startTime: Date, totalTime: number, lastPoint?: TrackPoint): void {
        createSegmentArtificialTimestamps([this], startTime, totalTime, lastPoint);
    }

    crop(start: number, end: number): void {
        this.trkpt = this.trkpt.slice(start, end + 1);
    }

    /** Removes the points in the box (inside) or those outside it. */
    clean(bounds: Bounds, inside: boolean): void {
        this.trkpt = this.trkpt.filter((point) => isInBounds(point.attributes, bounds) !== inside);
    }

    setHidden(hidden: boolean): void {
        this._data.hidden = hidden;
    }

    toTrackSegmentType(exclude: readonly ExcludeKey[] = []): TrackSegmentType {
        return { trkpt: this.trkpt.map((point) => point.toTrackPointType(exclude)) };
    }

    toGeoJSON(): LineStringFeature {
        return {
            type: 'Feature',
            geometry: {
                type: 'LineString',
                coordinates: this.trkpt.map((point) => [point.attributes.lon, point.attributes.lat]),
            },
            properties: {},
        };
    }

    clone(): TrackSegment {
        return new TrackSegment({ trkpt: this.trkpt.map((point) => point.clone()), _data: { ...this._data } });
    }
}
