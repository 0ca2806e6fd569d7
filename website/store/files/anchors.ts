import { ramerDouglasPeucker, type GPXFile, type TrackPointType, type TrackSegment } from 'gpx';

export const MIN_ANCHOR_ZOOM = 0;
export const MAX_ANCHOR_ZOOM = 22;

const EARTH_RADIUS_M = 6_371_008.8;

/** The lowest map zoom at which a routing anchor shows: large deviations show early, small ones late. */
export function computeAnchorZoom(latitude: number, distance?: number): number {
    if (distance === undefined) return MIN_ANCHOR_ZOOM;
    const zoom = Math.round(Math.log2((EARTH_RADIUS_M * Math.cos((latitude * Math.PI) / 180)) / distance));
    return Math.min(MAX_ANCHOR_ZOOM, Math.max(MIN_ANCHOR_ZOOM, zoom));
}

/** Marks the points a 1 m simplification keeps as anchors, with the zoom at which each shows. */
export function markAnchors(points: readonly TrackPointType[]): void {
    for (const { point, distance } of ramerDouglasPeucker(points, 1)) {
        const data = (point._data ??= {});
        data.anchor = true;
        data.zoom = computeAnchorZoom(point.attributes.lat, distance);
    }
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
