import {
    GPXStatisticsGroup,
    ListLevel,
    type GPXFile,
    type ListItem,
    type Track,
    type TrackPoint,
    type TrackSegment,
    TrackSegmentStatistics,
} from 'gpx';

/** A longitude/latitude box as the map library gives it. */
export interface LngLatBox {
    getWest(): number;
    getSouth(): number;
    getEast(): number;
    getNorth(): number;
}

interface Box {
    west: number;
    south: number;
    east: number;
    north: number;
}

function boxOf(box: LngLatBox): Box {
    return { west: box.getWest(), south: box.getSouth(), east: box.getEast(), north: box.getNorth() };
}

/** Latitude ranges overlap and longitude ranges overlap on the circle (a box 360° wide meets everything). */
export function boxesIntersect(a: Box, b: Box): boolean {
    if (a.south > b.north || b.south > a.north) return false;
    if (a.east - a.west >= 360 || b.east - b.west >= 360) return true;
    for (const shift of [-360, 0, 360]) {
        if (a.west <= b.east + shift && b.west + shift <= a.east) return true;
    }
    return false;
}

type Child = GPXStatisticsTree | TrackSegmentStatistics<TrackPoint>;

/** Statistics by point list: a segment whose points did not change keeps the same list, and its statistics. */
const computed = new WeakMap<readonly TrackPoint[], TrackSegmentStatistics<TrackPoint>>();

/**
 * The point lists measured last, newest first: an undo or a redo gives back, as a new list, points that
 * were measured a step or two before.
 */
const recentlyMeasured: TrackSegmentStatistics<TrackPoint>[] = [];
const RECENTLY_MEASURED = 4;

/**
 * The statistics of a point list known already: its own, else those of the list at its place before
 * (`before`) or of a list measured lately when its points measure alike (then remembered for the list).
 */
function knownStatistics(
    points: readonly TrackPoint[],
    before: TrackSegmentStatistics<TrackPoint> | undefined,
): TrackSegmentStatistics<TrackPoint> | undefined {
    let statistics = computed.get(points);
    // Measured while the list was still filled (where the file was read): taken over for the frozen list
    // itself, so whoever reads the statistics' points knows which list they are.
    if (statistics && statistics.local.points !== points && Object.isFrozen(points)) {
        statistics = new TrackSegmentStatistics(points, statistics);
        computed.set(points, statistics);
    }
    if (statistics) return statistics;
    for (const candidate of before ? [before, ...recentlyMeasured] : recentlyMeasured) {
        statistics = candidate.forPoints(points);
        if (statistics) {
            computed.set(points, statistics);
            return statistics;
        }
    }
    return undefined;
}

/** A segment's statistics: known already (`knownStatistics`), else measured now. */
function segmentStatistics(
    segment: TrackSegment,
    before: TrackSegmentStatistics<TrackPoint> | undefined,
): TrackSegmentStatistics<TrackPoint> {
    const points = segment.trkpt;
    const known = knownStatistics(points, before);
    if (known) return known;
    const statistics = segment.getStatistics();
    rememberStatistics(points, statistics);
    return statistics;
}

/**
 * The point lists of `file`'s segments of at least `minimum` points whose statistics would be measured in
 * full when first asked for; `previous` is the file's version before, whose segments at the same places may
 * give theirs.
 */
export function unknownLists(file: GPXFile, previous: GPXFile | undefined, minimum: number): TrackPoint[][] {
    const lists: TrackPoint[][] = [];
    file.trk.forEach((track, t) =>
        track.trkseg.forEach(({ trkpt: points }, s) => {
            if (points.length < minimum) return;
            const at = previous?.trk[t]?.trkseg[s]?.trkpt;
            if (!knownStatistics(points, at && computed.get(at))) lists.push(points);
        }),
    );
    return lists;
}

/** The statistics of a point list measured now, or where the file was read. */
export function rememberStatistics(
    points: readonly TrackPoint[],
    statistics: TrackSegmentStatistics<TrackPoint>,
): void {
    computed.set(points, statistics);
    recentlyMeasured.unshift(statistics);
    recentlyMeasured.length = Math.min(recentlyMeasured.length, RECENTLY_MEASURED);
}

/**
 * The statistics of one document version: per track, per segment, computed once. Given the tree of the
 * version before, a segment at the same place whose points measure alike takes its statistics over, so an
 * edit recomputes only the segments it changed.
 */
export class GPXStatisticsTree {
    readonly level: ListLevel;
    readonly statistics: Map<number, Child> = new Map();
    /** The box of the file's waypoints; none when it has no waypoints. */
    readonly wptBounds: Box | undefined;

    constructor(element: GPXFile | Track, previous?: GPXStatisticsTree) {
        if ('trk' in element) {
            this.level = ListLevel.FILE;
            element.trk.forEach((track, index) => {
                const before = previous?.statistics.get(index);
                this.statistics.set(
                    index,
                    new GPXStatisticsTree(track, before instanceof GPXStatisticsTree ? before : undefined),
                );
            });
            let bounds: Box | undefined;
            for (const waypoint of element.wpt) {
                const lat = waypoint.getLatitude();
                const lon = waypoint.getLongitude();
                bounds = bounds
                    ? {
                          west: Math.min(bounds.west, lon),
                          south: Math.min(bounds.south, lat),
                          east: Math.max(bounds.east, lon),
                          north: Math.max(bounds.north, lat),
                      }
                    : { west: lon, south: lat, east: lon, north: lat };
            }
            this.wptBounds = bounds;
        } else {
            this.level = ListLevel.TRACK;
            element.trkseg.forEach((segment, index) => {
                const before = previous?.statistics.get(index);
                this.statistics.set(
                    index,
                    segmentStatistics(segment, before instanceof GPXStatisticsTree ? undefined : before),
                );
            });
            this.wptBounds = undefined;
        }
    }

    /** A file, the waypoint group or a waypoint: every segment; a track: its segments; a segment: itself. */
    getStatisticsFor(item: ListItem): GPXStatisticsGroup<TrackPoint> {
        const group = new GPXStatisticsGroup<TrackPoint>();
        this._collect(item, group);
        return group;
    }

    private _collect(item: ListItem, group: GPXStatisticsGroup<TrackPoint>): void {
        const key = item.getIdAtLevel(this.level);
        const children =
            key === undefined || key === 'waypoints'
                ? [...this.statistics.keys()].sort((a, b) => a - b).map((index) => this.statistics.get(index)!)
                : [this.statistics.get(Number(key))].filter((child) => child !== undefined);
        for (const child of children) {
            if (child instanceof GPXStatisticsTree) child._collect(item, group);
            else group.add(child);
        }
    }

    intersectsBBox(box: LngLatBox): boolean {
        const other = boxOf(box);
        for (const child of this.statistics.values()) {
            if (child instanceof GPXStatisticsTree) {
                if (child.intersectsBBox(box)) return true;
            } else if (child.global.length > 0) {
                const { southWest, northEast } = child.global.bounds;
                const bounds = { west: southWest.lon, south: southWest.lat, east: northEast.lon, north: northEast.lat };
                if (boxesIntersect(bounds, other)) return true;
            }
        }
        return false;
    }

    intersectsWaypointBBox(box: LngLatBox): boolean {
        return this.wptBounds !== undefined && boxesIntersect(this.wptBounds, boxOf(box));
    }
}
