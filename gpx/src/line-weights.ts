// The detail of a line on a web map by zoom level: each point's Douglas–Peucker weight in Web Mercator, so
// that the line of any level is the points whose weight reaches the level's tolerance. Measured where a file
// is read (off the page) or on the page, alike.
import type { TrackPoint } from './point';

/** The map's tiles are this many pixels wide. */
const TILE_SIZE = 512;
/** Points closer than this to the drawn line (in screen pixels at the level's zoom) are left out. */
const TOLERANCE_PX = 0.125;
/**
 * From this level on every point is drawn: the map keeps no finer tiles of a line than this zoom (it
 * magnifies those beyond), so no zoom shows more.
 */
export const FULL_DETAIL_LEVEL = 18;

/** The squared tolerance, in the unit square, of a detail level. */
export function squaredTolerance(level: number): number {
    if (level >= FULL_DETAIL_LEVEL) return 0;
    const pixel = 1 / (TILE_SIZE * 2 ** level);
    return (TOLERANCE_PX * pixel) ** 2;
}

const FINEST_TOLERANCE = squaredTolerance(FULL_DETAIL_LEVEL - 1);

/** Web Mercator in the unit square: x of a longitude. */
export const mercatorX = (lon: number): number => lon / 360 + 0.5;

/** Web Mercator in the unit square: y of a latitude, clamped short of the poles, where it has no value. */
export function mercatorY(lat: number): number {
    const sin = Math.max(-0.9999, Math.min(0.9999, Math.sin((lat * Math.PI) / 180)));
    return 0.5 - (0.25 * Math.log((1 + sin) / (1 - sin))) / Math.PI;
}

// The projected points are needed only while weighing: their memory serves the next line too (the first write
// to fresh memory costs a page fault per page, milliseconds for a long track).
let spareProjected: { x: Float64Array; y: Float64Array } | undefined;

/** Room for n projected points (`mercatorX`, `mercatorY`), for `lineWeights`; read only up to n. */
export function projectedBuffers(n: number): { x: Float64Array; y: Float64Array } {
    if (!spareProjected || spareProjected.x.length < n)
        spareProjected = { x: new Float64Array(n), y: new Float64Array(n) };
    return spareProjected;
}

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

/**
 * The weight of each of the n projected points: the squared distance from the chord at which Douglas–Peucker
 * would drop it, never above the weight of the point that split its range (the ends weigh Infinity). The
 * points of weight at least t are then exactly the Douglas–Peucker line of tolerance √t, for any t.
 */
export function lineWeights({ x, y }: { x: Float64Array; y: Float64Array }, n: number): Float64Array {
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
    return weight;
}

// Keyed by lists whose points no longer change (a read document's, frozen once it is built).
const given = new WeakMap<readonly TrackPoint[], Float64Array>();

/** The weights of a point list measured where it was read, if they were. */
export function givenLineWeights(points: readonly TrackPoint[]): Float64Array | undefined {
    return given.get(points);
}

/**
 * Records the weights of a point list measured where it was read (`lineWeights` of its positions); the list
 * must not change afterwards.
 */
export function giveLineWeights(points: readonly TrackPoint[], weights: Float64Array): void {
    if (weights.length === points.length) given.set(points, weights);
}
