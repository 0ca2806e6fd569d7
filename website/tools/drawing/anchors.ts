// Anchors of the route drawing: which are visible at a zoom, and an anchor's visible neighbours.
import { writable } from 'svelte/store';
import {
    haversineDistance,
    ListTrackSegmentItem,
    reversalOf,
    type GPXFile,
    type ListItem,
    type Located,
    type TrackPoint,
} from 'gpx';

export const MIN_ANCHOR_ZOOM = 0;
export const MAX_ANCHOR_ZOOM = 22;
/** The zoom assumed when the map gives none. */
export const DEFAULT_ANCHOR_ZOOM = 20;

export interface AnchorFeature {
    lon: number;
    lat: number;
    trackIndex: number;
    segmentIndex: number;
    pointIndex: number;
    anchorIndex: number;
    minZoom: number;
}

/** The anchor popup may offer to start the loop at its anchor. */
export const canChangeStart = writable(false);

export function visibleAt(anchor: AnchorFeature, zoom: number | undefined): boolean {
    return (zoom ?? DEFAULT_ANCHOR_ZOOM) >= anchor.minZoom;
}

/** The nearest visible anchors before and after the given one in its segment. */
export function getNeighbouringAnchors(
    anchors: readonly AnchorFeature[],
    anchor: AnchorFeature,
    zoom: number | undefined,
): { previous?: AnchorFeature; next?: AnchorFeature } {
    let previous: AnchorFeature | undefined;
    let next: AnchorFeature | undefined;
    for (const other of anchors) {
        if (other.trackIndex !== anchor.trackIndex || other.segmentIndex !== anchor.segmentIndex) continue;
        if (!visibleAt(other, zoom)) continue;
        if (other.pointIndex < anchor.pointIndex && (!previous || other.pointIndex > previous.pointIndex))
            previous = other;
        if (other.pointIndex > anchor.pointIndex && (!next || other.pointIndex < next.pointIndex)) next = other;
    }
    return { previous, next };
}

/** A permanent anchor's point index, kept inside its segment. */
export function clampPointIndex(index: number, segmentLength: number): number {
    if (segmentLength <= 0) return 0;
    return Math.min(Math.max(0, Math.trunc(index) || 0), segmentLength - 1);
}

/** A loop may start at an anchor that is not the first point of a segment whose ends lie within 1000 m. */
export function canStartLoopAt(first: Located | undefined, last: Located | undefined, pointIndex: number): boolean {
    return pointIndex > 0 && first !== undefined && last !== undefined && haversineDistance(first, last) <= 1000;
}

/** What deleting an anchor does: drop an inclusive range of points, or route between its neighbours. */
export type AnchorDeletion<A = AnchorFeature> = { remove: [number, number] } | { reroute: [A, A] };

export function anchorDeletion<A extends { pointIndex: number }>(
    neighbours: { previous?: A; next?: A },
    lastIndex: number,
): AnchorDeletion<A> {
    const { previous, next } = neighbours;
    if (previous && next) return { reroute: [previous, next] };
    if (next) return { remove: [0, next.pointIndex - 1] };
    if (previous) return { remove: [previous.pointIndex + 1, lastIndex] };
    return { remove: [0, 0] };
}

// The anchors' places in a frozen point list, ascending: the versions of a document share their lists, and
// every step shown (an undo too) collects the anchors again, a walk of every point of a long track.
const anchorPlaces = new WeakMap<readonly TrackPoint[], readonly number[]>();

function anchorPlacesOf(points: readonly TrackPoint[]): readonly number[] {
    const known = anchorPlaces.get(points);
    if (known) return known;
    const places: number[] = [];
    const reversal = reversalOf(points);
    const reversed = reversal && anchorPlaces.get(reversal.of);
    if (reversed && reversal.of.length === points.length) {
        // A reversal holds its original's points, or copies at other times, back to front.
        for (let k = reversed.length - 1; k >= 0; k--) places.push(points.length - 1 - reversed[k]);
    } else {
        for (let k = 0; k < points.length; k++) if (points[k].anchor) places.push(k);
    }
    if (Object.isFrozen(points)) anchorPlaces.set(points, places);
    return places;
}

/** The anchors of the file's selected segments in file order (tracks, segments, points ascending). */
export function collectAnchors(
    fileId: string,
    document: GPXFile,
    selected: { hasAnyParent(item: ListItem): boolean },
): AnchorFeature[] {
    const anchors: AnchorFeature[] = [];
    document.forEachSegment((segment, trackIndex, segmentIndex) => {
        if (!selected.hasAnyParent(new ListTrackSegmentItem(fileId, trackIndex, segmentIndex))) return;
        for (const pointIndex of anchorPlacesOf(segment.trkpt)) {
            const point = segment.trkpt[pointIndex];
            anchors.push({
                lon: point.getLongitude(),
                lat: point.getLatitude(),
                trackIndex,
                segmentIndex,
                pointIndex,
                anchorIndex: anchors.length,
                minZoom: point.anchorZoom ?? MIN_ANCHOR_ZOOM,
            });
        }
    });
    return anchors;
}
