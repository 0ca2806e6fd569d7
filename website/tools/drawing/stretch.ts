// The points that replace a stretch of a segment between anchors: the routed points, joined to anchors
// that the route does not start or end on, with the anchors marked.
import { getClosestLinePoint, haversineDistance, TrackPoint } from 'gpx';
import { fillMissingElevations } from '../routing/straight-line';

export interface StretchEnds {
    /** The first anchor is the segment's first point. */
    firstIsSegmentStart: boolean;
    /** The first anchor is the segment's last point (a leg appended to the segment). */
    firstIsSegmentEnd: boolean;
    /** The last anchor is the segment's last point. */
    lastIsSegmentEnd: boolean;
}

/** A route that starts farther than this from its anchor keeps the anchor's own point in front. */
const JOIN_METRES = 1;

const copyOf = (point: TrackPoint) => new TrackPoint(point.toTrackPointType());

function markAnchor(point: TrackPoint): void {
    point.anchor = true;
    point.anchorZoom = 0;
}

export async function assembleStretch(
    routed: readonly TrackPoint[],
    targets: readonly TrackPoint[],
    ends: StretchEnds,
): Promise<TrackPoint[]> {
    const first = targets[0];
    const last = targets.at(-1);
    const points = [...routed];
    if (
        first &&
        !ends.firstIsSegmentStart &&
        (!ends.firstIsSegmentEnd || !points[0] || haversineDistance(points[0], first) > JOIN_METRES)
    ) {
        points.unshift(copyOf(first));
    }
    if (last && !ends.lastIsSegmentEnd) points.push(copyOf(last));
    if (points.length === 0) return points;
    markAnchor(points[0]);
    markAnchor(points[points.length - 1]);
    const inner = points.slice(1, -1);
    for (const target of targets.slice(1, -1)) {
        if (inner.length > 0) markAnchor(getClosestLinePoint(inner, target));
    }
    await fillMissingElevations(points);
    return points;
}
