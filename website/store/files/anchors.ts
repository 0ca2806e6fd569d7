import { flatFarthest, keptByDeviation, type GPXFile, type TrackPointType, type TrackSegment } from 'gpx';

export const MIN_ANCHOR_ZOOM = 0;
export const MAX_ANCHOR_ZOOM = 22;

const EARTH_RADIUS_M = 6_371_008.8;

/** The lowest map zoom at which a routing anchor shows: large deviations show early, small ones late. */
export function computeAnchorZoom(latitude: number, distance?: number): number {
    if (distance === undefined) return MIN_ANCHOR_ZOOM;
    const zoom = Math.round(Math.log2((EARTH_RADIUS_M * Math.cos((latitude * Math.PI) / 180)) / distance));
    return Math.min(MAX_ANCHOR_ZOOM, Math.max(MIN_ANCHOR_ZOOM, zoom));
}

/** How far (m) a point must lie off the line of its neighbours kept to be kept as an anchor. */
const ANCHOR_TOLERANCE = 1;

/** Working memory of the search, kept between segments: a long track's columns are fresh memory otherwise. */
let working = { lat: new Float64Array(0), lon: new Float64Array(0), kept: new Float64Array(0) };

/**
 * The routing anchors of a segment of `n` points whose positions `place` writes into `lat` and `lon`: the
 * points a 1 m simplification keeps, in order, each given to `mark` with the zoom at which it shows.
 */
export function forEachAnchor(
    n: number,
    place: (lat: Float64Array, lon: Float64Array) => void,
    mark: (k: number, zoom: number) => void,
): void {
    if (n === 0) return;
    if (working.lat.length < n) {
        const size = Math.max(n, 2 * working.lat.length);
        working = { lat: new Float64Array(size), lon: new Float64Array(size), kept: new Float64Array(size) };
    }
    const { lat, lon } = working;
    place(lat, lon);
    const kept = n > 1 ? keptByDeviation(n, ANCHOR_TOLERANCE, flatFarthest(lat, lon), working.kept) : undefined;
    mark(0, computeAnchorZoom(lat[0]));
    for (let k = 1; k < n - 1; k++) if (kept![k] >= 0) mark(k, computeAnchorZoom(lat[k], kept![k]));
    if (n > 1) mark(n - 1, computeAnchorZoom(lat[n - 1]));
}

/** Marks a point as a routing anchor that shows from `zoom` on. */
export function markAnchor(point: TrackPointType, zoom: number): void {
    const data = (point._data ??= {});
    data.anchor = true;
    data.zoom = zoom;
}

/** Marks the points a 1 m simplification keeps as anchors, with the zoom at which each shows. */
export function markAnchors(points: readonly TrackPointType[]): void {
    forEachAnchor(
        points.length,
        (lat, lon) => {
            for (let k = 0; k < points.length; k++) {
                lat[k] = points[k].attributes.lat;
                lon[k] = points[k].attributes.lon;
            }
        },
        (k, zoom) => markAnchor(points[k], zoom),
    );
}

/** Marks the anchors of a segment's points (see `markAnchors`). */
export function computeAnchorPoints(segment: TrackSegment): void {
    markAnchors(segment.trkpt);
    segment.anchorsComputed = true;
}

/** Anchors of a freshly built segment: computed once, then kept as stored (end points forced). */
export function updateSegmentAnchors(segment: TrackSegment): void {
    if (!segment.anchorsComputed) {
        computeAnchorPoints(segment);
        return;
    }
    const ends = [segment.trkpt[0], segment.trkpt[segment.trkpt.length - 1]];
    for (const point of ends) {
        if (!point) continue;
        point.anchor = true;
        point.anchorZoom = MIN_ANCHOR_ZOOM;
    }
}

/** Anchors of a freshly built document. */
export function updateAnchorPoints(file: GPXFile): void {
    file.forEachSegment(updateSegmentAnchors);
}
