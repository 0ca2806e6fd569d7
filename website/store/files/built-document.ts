import {
    GPXFile,
    noteReversal,
    reversalOf,
    Track,
    TrackPoint,
    TrackSegment,
    Waypoint,
    type GPXFileType,
    type TrackPointType,
    type TrackSegmentData,
    type TrackSegmentType,
    type TrackType,
    type WaypointType,
} from 'gpx';
import { computeAnchorPoints, MIN_ANCHOR_ZOOM } from './anchors';
import { freezeDocument } from './frozen-document';

/** A copy of a class instance with the same fields, to change while the original stays frozen. */
function shallowCopy<T extends object>(value: T): T {
    return Object.assign(Object.create(Object.getPrototypeOf(value)), value);
}

/**
 * A copy of a frozen point at another place shares its frozen values: only the copy and its run-time fields
 * need freezing, far cheaper than walking every value of 100,000 points again.
 */
function renumbered(point: TrackPoint, index: number): TrackPoint {
    const copy = new TrackPoint(point, index);
    if (Object.isFrozen(point)) {
        Object.freeze(copy._data);
        Object.freeze(copy);
    }
    return copy;
}

function builtPoint(point: TrackPoint | TrackPointType, index: number): TrackPoint {
    if (!(point instanceof TrackPoint)) return new TrackPoint(point, index);
    return point._data.index === index ? point : renumbered(point, index);
}

function isRoutingEnd(point: TrackPoint): boolean {
    return point._data.anchor === true && point._data.zoom === MIN_ANCHOR_ZOOM;
}

/** Marks a segment's ends as routing anchors; an end not marked yet becomes a new point, stored anew. */
function markEnds(points: TrackPoint[]): void {
    for (const k of new Set([0, points.length - 1])) {
        const point = points[k];
        if (!point || isRoutingEnd(point)) continue;
        const end = new TrackPoint(point, k);
        end._data.anchor = true;
        end._data.zoom = MIN_ANCHOR_ZOOM;
        points[k] = end;
    }
}

/** A list numbered anew holds the same positions and values as its source, so it reverses what that reverses. */
function carryReversal(source: readonly (TrackPoint | TrackPointType)[], points: TrackPoint[]): void {
    const reversal = reversalOf(source as readonly TrackPoint[]);
    if (reversal) noteReversal(Object.freeze(points), reversal);
}

/**
 * A segment numbered for its place. Its points keep their objects where they are already numbered; a
 * point list that the previous version did not show gets its routing anchors (computed the first time,
 * then only its ends marked).
 */
function builtSegment(
    segment: TrackSegment | TrackSegmentType,
    trackIndex: number,
    segmentIndex: number,
    shown: ReadonlySet<readonly TrackPoint[]>,
): TrackSegment {
    const source: readonly (TrackPoint | TrackPointType)[] = segment.trkpt ?? [];
    const data: TrackSegmentData = segment._data ?? {};
    const isDocument = segment instanceof TrackSegment;
    let points = source as TrackPoint[];
    if (!isDocument || !shown.has(points)) {
        if (!data.anchors) {
            // Anchors are marked on every point the simplification keeps: all are copied.
            const shell = new TrackSegment();
            shell.trkpt = points = source.map((point, index) => new TrackPoint(point, index));
            computeAnchorPoints(shell);
        } else {
            points = source.map(builtPoint);
            markEnds(points);
            if (points.every((point, k) => point === source[k])) points = source as TrackPoint[];
            else carryReversal(source, points);
        }
    }
    if (
        isDocument &&
        points === source &&
        data.anchors === true &&
        data.trackIndex === trackIndex &&
        data.segmentIndex === segmentIndex
    ) {
        return segment;
    }
    const built = isDocument ? shallowCopy(segment) : new TrackSegment();
    built.trkpt = points;
    built._data = { ...data, anchors: true, trackIndex, segmentIndex };
    return built;
}

function builtTrack(track: Track | TrackType, trackIndex: number, shown: ReadonlySet<readonly TrackPoint[]>): Track {
    const isDocument = track instanceof Track;
    const source = track.trkseg ?? [];
    const segments = source.map((segment, k) => builtSegment(segment, trackIndex, k, shown));
    const same = isDocument && segments.every((segment, k) => segment === source[k]);
    if (isDocument && same && track._data.trackIndex === trackIndex) return track;
    const built = isDocument ? shallowCopy(track) : new Track({ ...track, trkseg: [] });
    built.trkseg = segments;
    built._data = { ...track._data, trackIndex };
    return built;
}

function builtWaypoint(waypoint: Waypoint | WaypointType, index: number): Waypoint {
    if (waypoint instanceof Waypoint && waypoint._data.index === index) return waypoint;
    return new Waypoint(waypoint, index);
}

/** The documents `builtDocument` gave. */
const built = new WeakSet<GPXFile>();

/**
 * The document views are shown after a change: every part numbered for its place (tracks, segments, points,
 * waypoints), parts that a replayed step left as plain records made documents again, and routing anchors
 * marked on point lists `previous` did not show. What did not change stays the same objects, so a change
 * costs what it changed and views can keep what they computed for the unchanged parts.
 */
export function builtDocument(file: GPXFile | GPXFileType, previous?: GPXFile): GPXFile {
    // Numbered, marked and frozen already (an undo giving a shown version back): nothing to do.
    if (file instanceof GPXFile && built.has(file)) return file;
    const shown = new Set<readonly TrackPoint[]>();
    previous?.forEachSegment((segment) => shown.add(segment.trkpt));
    const isDocument = file instanceof GPXFile;
    const trackSource = file.trk ?? [];
    const waypointSource = file.wpt ?? [];
    const tracks = trackSource.map((track, k) => builtTrack(track, k, shown));
    const waypoints = waypointSource.map(builtWaypoint);
    const sameTracks = tracks.every((track, k) => track === trackSource[k]);
    const sameWaypoints = waypoints.every((waypoint, k) => waypoint === waypointSource[k]);
    let document = file as GPXFile;
    if (!isDocument || !sameTracks || !sameWaypoints) {
        document = isDocument ? shallowCopy(file) : new GPXFile({ ...file, trk: [], wpt: [] });
        document.trk = tracks;
        document.wpt = waypoints;
    }
    built.add(freezeDocument(document));
    return document;
}
