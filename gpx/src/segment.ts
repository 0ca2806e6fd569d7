import { current, immerable, isDraft } from 'immer';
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

/** The position (degrees) lies in the box, edges included. */
export function isInBounds(position: Coordinates, [southWest, northEast]: Bounds): boolean {
    return (
        southWest.lat <= position.lat &&
        position.lat <= northEast.lat &&
        southWest.lon <= position.lon &&
        position.lon <= northEast.lon
    );
}

/** A segment as a GeoJSON line ([longitude, latitude] in degrees) with its line style. */
export interface LineStringFeature {
    type: 'Feature';
    geometry: { type: 'LineString'; coordinates: [number, number][] };
    properties: { color?: string; opacity?: number; width?: number };
}

/** A segment's point list as the time rules edit it. */
export interface PointList {
    trkpt: TrackPoint[];
    getStatistics(): TrackSegmentStatistics<TrackPoint>;
    clone(): PointList;
}

function pointList(points: TrackPoint[]): PointList {
    return {
        trkpt: points,
        getStatistics() {
            return new TrackSegmentStatistics(this.trkpt);
        },
        clone() {
            return pointList(this.trkpt.map((point) => point.clone()));
        },
    };
}

/**
 * A point list as its plain values: reading a point through a working copy of the list copies the whole list
 * first, and makes a copy-on-write proxy of the point.
 */
function plainPoints(points: TrackPoint[]): TrackPoint[] {
    return isDraft(points) ? current(points) : points;
}

/**
 * Runs an edit of whole point lists on their plain values: read through a working copy, every point visited
 * would become a copy-on-write proxy, which costs far more than the edit on a long track.
 */
export function editPointLists<R>(segments: readonly TrackSegment[], edit: (lists: PointList[]) => R): R {
    const lists = segments.map((segment) => pointList(plainPoints(segment.trkpt)));
    const result = edit(lists);
    segments.forEach((segment, k) => {
        if (lists[k].trkpt !== segment.trkpt) segment.trkpt = lists[k].trkpt;
    });
    return result;
}

/** A run of track points without a gap. */
export class TrackSegment extends GPXTreeLeaf<TrackSegmentData> {
    static [immerable] = true;

    trkpt: TrackPoint[];

    constructor(segment?: TrackSegmentType) {
        super();
        this.trkpt = (segment?.trkpt ?? []).map((point, index) => new TrackPoint(point, index));
        if (segment?._data) this._data = { ...segment._data };
    }

    /** Its track's position in the file when the file was built. */
    get trackIndex(): number | undefined {
        return this._data.trackIndex;
    }

    /** Its position in its track when the file was built. */
    get segmentIndex(): number | undefined {
        return this._data.segmentIndex;
    }

    /** The routing anchors of its points were worked out (see `TrackPoint.anchor`). */
    get anchorsComputed(): boolean {
        return this._data.anchors === true;
    }

    set anchorsComputed(computed: boolean) {
        this._data.anchors = computed;
    }

    getNumberOfTrackPoints(): number {
        return this.trkpt.length;
    }

    getStartTimestamp(): Date | undefined {
        return plainPoints(this.trkpt)[0]?.time;
    }

    getEndTimestamp(): Date | undefined {
        const points = plainPoints(this.trkpt);
        return points[points.length - 1]?.time;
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
        editPointLists([this], ([list]) => replaceTimedPoints(list, start, end, points, speed, startTime, removeGaps));
    }

    _reverse(oldEnd?: Date, newStart?: Date): void {
        editPointLists([this], ([list]) => reverseSegment(list, oldEnd, newStart));
    }

    roundTrip(): void {
        editPointLists([this], ([list]) => roundTripSegment(list));
    }

    changeTimestamps(startTime: Date, speed: number | undefined, ratio: number, lastPoint?: TrackPoint): void {
        editPointLists([this], (lists) => changeSegmentTimestamps(lists, startTime, speed, ratio, lastPoint));
    }

    createArtificialTimestamps(startTime: Date, totalTime: number, lastPoint?: TrackPoint): void {
        editPointLists([this], (lists) => createSegmentArtificialTimestamps(lists, startTime, totalTime, lastPoint));
    }

    crop(start: number, end: number): void {
        editPointLists([this], ([list]) => {
            list.trkpt = list.trkpt.slice(start, end + 1);
        });
    }

    /** Removes the points in the box (inside) or those outside it. */
    clean(bounds: Bounds, inside: boolean): void {
        editPointLists([this], ([list]) => {
            list.trkpt = list.trkpt.filter((point) => isInBounds(point.attributes, bounds) !== inside);
        });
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
