// The edits of route drawing. Each is one undo step on one file, computed from the document as it is when
// the edit's turn comes: edits of one file run one after the other, and a routed reply is written only
// into the document it was computed from. When the file changed while the engine answered (an undo, another
// tool), the edit is computed again from the new document.
import { isDraft, original } from 'immer';
import {
    getClosestLinePoint,
    GPXStatisticsGroup,
    haversineDistance,
    ListTrackItem,
    ListTrackSegmentItem,
    projectedPointOnSegment,
    Track,
    TrackPoint,
    TrackSegment,
    type ClosestPointAnswer,
    type Coordinates,
    type GPXFile,
} from 'gpx';
import { get } from 'svelte/store';
import { fileActionManager } from '../../store/history/file-action-manager';
import { selection } from '../../store/selection/selection';
import { toast } from '../../shell/ports/toast';
import { routeOrFallback } from '../routing/route';
import { fillMissingElevations } from '../routing/straight-line';
import { routingErrorMessage } from '../routing/errors';
import { anchorDeletion, clampPointIndex } from './anchors';
import { legTiming } from './leg-timing';
import { serialised } from './serial';
import { assembleStretch } from './stretch';

/** Where an anchor was seen: its segment, its index there and its place. */
export interface AnchorRef extends Coordinates {
    trackIndex: number;
    segmentIndex: number;
    pointIndex: number;
}

type Recipe = (file: GPXFile) => void;
type Compute = (document: GPXFile) => Recipe | null | Promise<Recipe | null>;

/** A reply that keeps meeting a changed file gives up after this many computations. */
const MAX_ATTEMPTS = 3;

function baseOf(draft: GPXFile): GPXFile {
    return isDraft(draft) ? (original(draft as never) as GPXFile) : draft;
}

/** Runs an edit of one file in its turn; true when the file was changed. */
export function editFile(fileId: string, compute: Compute): Promise<boolean> {
    return serialised(fileId, async () => {
        for (let attempt = 0; attempt < MAX_ATTEMPTS; attempt++) {
            // The previous step's document has come back from the database: it is what the next one sees.
            await fileActionManager.whenIdle();
            const document = fileActionManager.documents.get(fileId);
            if (!document) return false;
            const recipe = await compute(document);
            if (!recipe) return false;
            let current = true;
            const saved = await fileActionManager.applyToFile(fileId, (draft) => {
                if (baseOf(draft) !== document) {
                    current = false;
                    return;
                }
                recipe(draft);
            });
            if (current) return saved;
        }
        return false;
    });
}

const samePlace = (point: TrackPoint | undefined, place: Coordinates) =>
    point !== undefined && point.getLatitude() === place.lat && point.getLongitude() === place.lon;

/** The index of a seen anchor in the document: where it was, else the anchor at the same place. */
export function locateAnchor(document: GPXFile, anchor: AnchorRef): number | undefined {
    const points = document.trk[anchor.trackIndex]?.trkseg[anchor.segmentIndex]?.trkpt;
    if (!points || points.length === 0) return undefined;
    const index = clampPointIndex(anchor.pointIndex, points.length);
    if (samePlace(points[index], anchor)) return index;
    let found: number | undefined;
    points.forEach((point, i) => {
        if (
            point.anchor &&
            samePlace(point, anchor) &&
            (found === undefined || Math.abs(i - index) < Math.abs(found - index))
        ) {
            found = i;
        }
    });
    return found;
}

const markedAnchor = (point: TrackPoint) => {
    point.anchor = true;
    point.anchorZoom = 0;
    return point;
};

const newPoint = (place: Coordinates) =>
    markedAnchor(new TrackPoint({ attributes: { lat: place.lat, lon: place.lon } }));

/** A stop of a routed stretch: an existing point (its index) or a new place. */
interface Stop {
    index: number;
    target: TrackPoint;
}

function segmentStatistics(segment: TrackSegment): GPXStatisticsGroup {
    const group = new GPXStatisticsGroup();
    group.add(segment.getStatistics());
    return group;
}

/** Routes through the stops and replaces the points from the first stop to the last with the route. */
async function routedStretch(
    document: GPXFile,
    trackIndex: number,
    segmentIndex: number,
    stops: Stop[],
): Promise<Recipe | null> {
    const segment = document.trk[trackIndex].trkseg[segmentIndex];
    const last = segment.trkpt.length - 1;
    const first = stops[0];
    const end = stops[stops.length - 1];
    const targets = stops.map((stop) => stop.target);
    let routed: TrackPoint[];
    try {
        routed = await routeOrFallback(targets.map((target) => target.getCoordinates()));
    } catch (error) {
        toast.error(routingErrorMessage(error));
        return null;
    }
    const points = await assembleStretch(routed, targets, {
        firstIsSegmentStart: first.index === 0,
        firstIsSegmentEnd: first.index === last,
        lastIsSegmentEnd: end.index === last,
    });
    const timing = legTiming(
        segmentStatistics(segment),
        first.index,
        end.index,
        points,
        segment.trkpt[first.index].time,
        segment.trkpt[end.index].time,
    );
    return (file) =>
        file.replaceTrackPoints(
            trackIndex,
            segmentIndex,
            first.index,
            end.index,
            points,
            timing.speed,
            timing.startTime,
        );
}

/** The selected segments of the file that hold points, in document order. */
function selectedSegments(fileId: string, document: GPXFile): [number, number][] {
    const tree = get(selection);
    const segments: [number, number][] = [];
    document.forEachSegment((segment, trackIndex, segmentIndex) => {
        if (segment.trkpt.length > 0 && tree.hasAnyParent(new ListTrackSegmentItem(fileId, trackIndex, segmentIndex))) {
            segments.push([trackIndex, segmentIndex]);
        }
    });
    return segments;
}

/** The first point of a route, in the segment the selection points at (a new track or segment when none). */
async function firstPoint(fileId: string, document: GPXFile, place: Coordinates): Promise<Recipe | null> {
    const point = newPoint(place);
    await fillMissingElevations([point]);
    const item = selection.getOrderedSelection().at(-1);
    if (!item || item.getFileId() !== fileId) return null;
    const trackIndex =
        item instanceof ListTrackItem || item instanceof ListTrackSegmentItem
            ? item.getTrackIndex()
            : Math.max(0, document.trk.length - 1);
    const track = document.trk[trackIndex];
    const segmentIndex =
        item instanceof ListTrackSegmentItem ? item.getSegmentIndex() : Math.max(0, (track?.trkseg.length ?? 0) - 1);
    if (!track) return (file) => file.replaceTracks(0, 0, [trackWith(point)]);
    const segment = track.trkseg[segmentIndex];
    if (!segment) return (file) => file.replaceTrackSegments(trackIndex, 0, 0, [segmentWith(point)]);
    // Only an empty segment starts a route this way; a point never replaces an existing one.
    if (segment.trkpt.length > 0) return null;
    return (file) => file.replaceTrackPoints(trackIndex, segmentIndex, 0, 0, [point]);
}

function segmentWith(point: TrackPoint): TrackSegment {
    const segment = new TrackSegment();
    segment.trkpt = [point];
    return segment;
}

function trackWith(point: TrackPoint): Track {
    const track = new Track();
    track.trkseg = [segmentWith(point)];
    return track;
}

/** A routed leg from the last anchor of the last selected segment to the place (a first point when none). */
export function appendAnchor(fileId: string, place: Coordinates): Promise<boolean> {
    return editFile(fileId, (document) => {
        const last = selectedSegments(fileId, document).at(-1);
        if (!last) return firstPoint(fileId, document, place);
        const [trackIndex, segmentIndex] = last;
        const points = document.trk[trackIndex].trkseg[segmentIndex].trkpt;
        const index = points.length - 1;
        return routedStretch(document, trackIndex, segmentIndex, [
            { index, target: points[index] },
            { index, target: newPoint(place) },
        ]);
    });
}

/** The anchor's current index, its segment's points and its neighbours' indices; undefined when one is gone. */
function locateWithNeighbours(
    document: GPXFile,
    anchor: AnchorRef,
    neighbours: { previous?: AnchorRef; next?: AnchorRef },
): { index: number; points: TrackPoint[]; previous?: number; next?: number } | undefined {
    const index = locateAnchor(document, anchor);
    if (index === undefined) return undefined;
    const previous = neighbours.previous && locateAnchor(document, neighbours.previous);
    const next = neighbours.next && locateAnchor(document, neighbours.next);
    if ((neighbours.previous && previous === undefined) || (neighbours.next && next === undefined)) return undefined;
    return { index, points: document.trk[anchor.trackIndex].trkseg[anchor.segmentIndex].trkpt, previous, next };
}

/** Moves an anchor to the place, routing from its previous to its next visible anchor through it. */
export function moveAnchor(
    fileId: string,
    anchor: AnchorRef,
    neighbours: { previous?: AnchorRef; next?: AnchorRef },
    place: Coordinates,
): Promise<boolean> {
    return editFile(fileId, async (document) => {
        const located = locateWithNeighbours(document, anchor, neighbours);
        if (!located) return null;
        const { index, points, previous, next } = located;
        const { trackIndex, segmentIndex } = anchor;
        const point = newPoint(place);
        if (previous === undefined && next === undefined) {
            await fillMissingElevations([point]);
            return (file) => file.replaceTrackPoints(trackIndex, segmentIndex, index, index, [point]);
        }
        const stops: Stop[] = [];
        if (previous !== undefined) stops.push({ index: previous, target: points[previous] });
        stops.push({ index, target: point });
        if (next !== undefined) stops.push({ index: next, target: points[next] });
        return routedStretch(document, trackIndex, segmentIndex, stops);
    });
}

/** The existing point of the line nearest to a place on it, as an anchor to move. */
export function permanentAnchorAt(
    document: GPXFile,
    trackIndex: number,
    segmentIndex: number,
    place: Coordinates,
): AnchorRef | undefined {
    const points = document.trk[trackIndex]?.trkseg[segmentIndex]?.trkpt;
    if (!points || points.length === 0) return undefined;
    const answer: Partial<ClosestPointAnswer> = {};
    const point = getClosestLinePoint(points, place, answer);
    return {
        trackIndex,
        segmentIndex,
        pointIndex: answer.index ?? 0,
        lat: point.getLatitude(),
        lon: point.getLongitude(),
    };
}

/** A new anchor where the line passes the place, between the two points around it; no routing. */
export function insertAnchor(
    fileId: string,
    trackIndex: number,
    segmentIndex: number,
    place: Coordinates,
): Promise<boolean> {
    return editFile(fileId, (document) => {
        const points = document.trk[trackIndex]?.trkseg[segmentIndex]?.trkpt;
        if (!points || points.length < 2) return null;
        const answer: Partial<ClosestPointAnswer> = {};
        getClosestLinePoint(points, place, answer);
        const index = answer.index ?? 0;
        const r = Math.min(Math.max(0, answer.before ? index : index - 1), points.length - 2);
        const a = points[r];
        const b = points[r + 1];
        const projected = projectedPointOnSegment(a, b, place);
        const span = haversineDistance(a, b);
        const f = span === 0 ? 0 : haversineDistance(a, projected) / span;
        const point = new TrackPoint(a.toTrackPointType());
        point.setCoordinates(projected);
        // An unknown elevation at either end stays unknown, so the terrain fill can complete it later.
        point.ele = a.ele === undefined || b.ele === undefined ? undefined : (1 - f) * a.ele + f * b.ele;
        point.time =
            a.time && b.time
                ? new Date(Math.trunc(a.time.getTime() + f * (b.time.getTime() - a.time.getTime())))
                : undefined;
        point.anchor = true;
        point.anchorZoom = 0;
        return (file) => file.replaceTrackPoints(trackIndex, segmentIndex, r + 1, r, [point]);
    });
}

/** Deletes an anchor: the points beyond it at a segment end, else the stretch rerouted between its neighbours. */
export function deleteAnchor(
    fileId: string,
    anchor: AnchorRef,
    neighbours: { previous?: AnchorRef; next?: AnchorRef },
): Promise<boolean> {
    return editFile(fileId, (document) => {
        const located = locateWithNeighbours(document, anchor, neighbours);
        if (!located) return null;
        const { points, previous, next } = located;
        const { trackIndex, segmentIndex } = anchor;
        const at = (pointIndex: number) => ({ ...anchor, pointIndex });
        const deletion = anchorDeletion(
            {
                previous: previous === undefined ? undefined : at(previous),
                next: next === undefined ? undefined : at(next),
            },
            points.length - 1,
        );
        if ('remove' in deletion) {
            const [start, end] = deletion.remove;
            return (file) => file.replaceTrackPoints(trackIndex, segmentIndex, start, end, []);
        }
        const [from, to] = deletion.reroute;
        return routedStretch(document, trackIndex, segmentIndex, [
            { index: from.pointIndex, target: points[from.pointIndex] },
            { index: to.pointIndex, target: points[to.pointIndex] },
        ]);
    });
}

/** Makes the loop start at the anchor: the points before it move to the end. */
export function startLoopAtAnchor(fileId: string, anchor: AnchorRef): Promise<boolean> {
    return editFile(fileId, (document) => {
        const k = locateAnchor(document, anchor);
        if (k === undefined || k === 0) return null;
        const { trackIndex, segmentIndex } = anchor;
        const segment = document.trk[trackIndex].trkseg[segmentIndex];
        const n = segment.trkpt.length;
        const speed = segment.getStatistics().global.speed.moving;
        const moved = segment.trkpt.slice(0, k).map((point) => new TrackPoint(point.toTrackPointType()));
        return (file) => {
            file.replaceTrackPoints(trackIndex, segmentIndex, n, n - 1, moved, speed > 0 ? speed : undefined);
            file.crop(k, k + n - 1, [trackIndex], [segmentIndex]);
        };
    });
}
