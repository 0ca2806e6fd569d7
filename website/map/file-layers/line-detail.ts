import type { LineString } from 'geojson';
import {
    FULL_DETAIL_LEVEL,
    givenLineWeights,
    lineWeights,
    mercatorX,
    mercatorY,
    projectedBuffers,
    reversalOf,
    squaredTolerance,
    type TrackPoint,
} from 'gpx';

/** A line's detail: the weight of each point (see gpx's `lineWeights`) and the line last asked for. */
interface LineDetail {
    weight: Float64Array;
    /** The weights are those of the points back to front: a reversed list reads its original's. */
    reversed: boolean;
    /** The line last asked for, by detail level. */
    last?: { level: number; geometry: LineString };
}

/**
 * Files of up to this many points are drawn from every point at every zoom: sending their lines whole costs
 * the page a few milliseconds, less than sending them again each time the zoom passes a level (the map's
 * worker then indexes the data anew and reloads its tiles), which the fit after opening a file always does.
 */
export const WHOLE_LINES_POINTS = 10_000;

/** The detail a line needs at a zoom: the zoom rounded up, so a fractional zoom never shows less than it asks. */
export const detailLevel = (zoom: number): number => Math.min(FULL_DETAIL_LEVEL, Math.max(0, Math.ceil(zoom)));

/** The detail the lines of a file of `points` points are sent with at a zoom. */
export const fileDetailLevel = (zoom: number, points: number): number =>
    points <= WHOLE_LINES_POINTS ? FULL_DETAIL_LEVEL : detailLevel(zoom);

// Point lists are frozen snapshots: a list that did not change keeps its detail.
const details = new WeakMap<readonly TrackPoint[], LineDetail>();

/** The weights of a list: those measured where it was read, else weighed now. */
function computeDetail(points: readonly TrackPoint[]): LineDetail {
    const given = givenLineWeights(points);
    if (given) return { weight: given, reversed: false };
    const n = points.length;
    const projected = projectedBuffers(n);
    const { x, y } = projected;
    for (let k = 0; k < n; k++) {
        const { lat, lon } = points[k].attributes;
        x[k] = mercatorX(lon);
        y[k] = mercatorY(lat);
    }
    return { weight: lineWeights(projected, n), reversed: false };
}

/**
 * The detail of a list that reverses one already measured: its arrays read the other way (not copied: a
 * copy of a long track's arrays costs more than reading them), so each level draws the line shown before,
 * backwards, which keeps every point within the level's tolerance. (Simplifying the reversed points afresh
 * could break a tie between two equally distant points the other way.)
 */
function reversedDetail(points: readonly TrackPoint[]): LineDetail | undefined {
    const reversal = reversalOf(points);
    const source = reversal && details.get(reversal.of);
    if (!source || source.weight.length !== points.length) return undefined;
    return { weight: source.weight, reversed: !source.reversed };
}

/**
 * The line of a point list as the map needs it at a detail level: every point at `FULL_DETAIL_LEVEL`
 * and above, else those that stand out by more than an eighth of a pixel at that zoom. The first and last
 * points are always kept. Without a level, every point.
 */
export function lineGeometry(points: readonly TrackPoint[], level = FULL_DETAIL_LEVEL): LineString {
    let detail = details.get(points);
    if (detail?.last?.level === level) return detail.last.geometry;
    if (level >= FULL_DETAIL_LEVEL && !detail) return { type: 'LineString', coordinates: allCoordinates(points) };
    detail ??= reversedDetail(points) ?? computeDetail(points);
    details.set(points, detail);
    const tolerance = squaredTolerance(level);
    const { weight, reversed } = detail;
    const coordinates: [number, number][] = [];
    const n = weight.length;
    for (let p = 0; p < n; p++) {
        if (weight[reversed ? n - 1 - p : p] < tolerance) continue;
        const { lon, lat } = points[p].attributes;
        coordinates.push([lon, lat]);
    }
    const geometry: LineString = { type: 'LineString', coordinates };
    detail.last = { level, geometry };
    return geometry;
}

function allCoordinates(points: readonly TrackPoint[]): [number, number][] {
    const coordinates: [number, number][] = new Array(points.length);
    for (let k = 0; k < points.length; k++) coordinates[k] = [points[k].attributes.lon, points[k].attributes.lat];
    return coordinates;
}
