import type { LineString } from 'geojson';
import { reversalOf, type TrackPoint } from 'gpx';

/**
 * A line's points in Web Mercator (the unit square) and the weight of each: the squared distance from the
 * chord at which Douglas–Peucker would drop it, never above the weight of the point that split its range.
 * The points of weight at least t are then exactly the Douglas–Peucker line of tolerance √t, for any t.
 */
interface LineDetail {
    lon: Float64Array;
    lat: Float64Array;
    weight: Float64Array;
    /** The arrays hold the line back to front: a reversed list reads its original's. */
    reversed: boolean;
    /** The line last asked for, by detail level. */
    last?: { level: number; geometry: LineString };
}

/** The map's tiles are this many pixels wide. */
const TILE_SIZE = 512;
/** Points closer than this to the drawn line (in screen pixels at the level's zoom) are left out. */
const TOLERANCE_PX = 0.125;
/**
 * From this level on every point is sent: the map's line source keeps no finer tiles than this zoom
 * (it magnifies those beyond), so no zoom shows more.
 */
export const FULL_DETAIL_LEVEL = 18;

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

/** The squared tolerance, in the unit square, of a detail level. */
function squaredTolerance(level: number): number {
    if (level >= FULL_DETAIL_LEVEL) return 0;
    const pixel = 1 / (TILE_SIZE * 2 ** level);
    return (TOLERANCE_PX * pixel) ** 2;
}

const FINEST_TOLERANCE = squaredTolerance(FULL_DETAIL_LEVEL - 1);

// Point lists are frozen snapshots: a list that did not change keeps its detail.
const details = new WeakMap<readonly TrackPoint[], LineDetail>();

function squaredSegmentDistance(px: number, py: number, ax: number, ay: number, bx: number, by: number): number {
    let x = ax;
    let y = ay;
    const dx = bx - ax;
    const dy = by - ay;
    if (dx !== 0 || dy !== 0) {
        const t = ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy);
        if (t > 1) {
            x = bx;
            y = by;
        } else if (t > 0) {
            x += dx * t;
            y += dy * t;
        }
    }
    return (px - x) ** 2 + (py - y) ** 2;
}

// The projected points are needed only while simplifying: their memory serves the next list too (the first
// write to fresh memory costs a page fault per page, milliseconds for a long track).
let spareProjected: { x: Float64Array; y: Float64Array } | undefined;

function projectedBuffers(n: number): { x: Float64Array; y: Float64Array } {
    if (!spareProjected || spareProjected.x.length < n)
        spareProjected = { x: new Float64Array(n), y: new Float64Array(n) };
    return spareProjected;
}

function computeDetail(points: readonly TrackPoint[]): LineDetail {
    const n = points.length;
    const lon = new Float64Array(n);
    const lat = new Float64Array(n);
    const { x, y } = projectedBuffers(n);
    for (let k = 0; k < n; k++) {
        const { lat: latitude, lon: longitude } = points[k].attributes;
        lon[k] = longitude;
        lat[k] = latitude;
        x[k] = longitude / 360 + 0.5;
        // Clamped short of the poles, where the projection has no value.
        const sin = Math.max(-0.9999, Math.min(0.9999, Math.sin((latitude * Math.PI) / 180)));
        y[k] = 0.5 - (0.25 * Math.log((1 + sin) / (1 - sin))) / Math.PI;
    }
    const weight = new Float64Array(n);
    if (n > 0) weight[0] = weight[n - 1] = Infinity;
    // Ranges still to split, each with the weight of the point that made it.
    const stack: number[] = [0, n - 1, Infinity];
    while (stack.length > 0) {
        const cap = stack.pop()!;
        const last = stack.pop()!;
        const first = stack.pop()!;
        let best = -1;
        let split = -1;
        for (let k = first + 1; k < last; k++) {
            const d = squaredSegmentDistance(x[k], y[k], x[first], y[first], x[last], y[last]);
            if (d > best) {
                best = d;
                split = k;
            }
        }
        if (split < 0) continue;
        const w = Math.min(best, cap);
        weight[split] = w;
        // Below the finest tolerance a weight only matters at full detail, which keeps every point: the
        // rest of the range keeps weight 0, as allocated.
        if (w < FINEST_TOLERANCE) continue;
        stack.push(first, split, w, split, last, w);
    }
    return { lon, lat, weight, reversed: false };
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
    return { lon: source.lon, lat: source.lat, weight: source.weight, reversed: !source.reversed };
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
    const { lon, lat, weight, reversed } = detail;
    const coordinates: [number, number][] = [];
    const n = weight.length;
    for (let p = 0; p < n; p++) {
        const k = reversed ? n - 1 - p : p;
        if (weight[k] >= tolerance) coordinates.push([lon[k], lat[k]]);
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
