// Small geographic helpers. Distances are metres.
import type { Coordinates } from './types';

/** A bare coordinate record, or anything that carries one as `attributes` (track points, waypoints). */
export type Located = Coordinates | { attributes: Coordinates };

/** Mean earth radius in metres. */
export const EARTH_RADIUS = 6371008.8;
/** Metres per degree of latitude in the local flat projection. */
export const METRES_PER_DEGREE = 111320;

const RAD = Math.PI / 180;

/** The coordinates (degrees) of a bare record or of a point. */
export function coordinatesOf(p: Located): Coordinates {
    return 'attributes' in p ? p.attributes : p;
}

/** Great-circle distance between two positions, in metres. */
export function haversineDistance(a: Located, b: Located): number {
    const ca = coordinatesOf(a);
    const cb = coordinatesOf(b);
    return greatCircleDistance(ca.lat, ca.lon, cb.lat, cb.lon);
}

/** `haversineDistance` of bare degrees, for loops over many points. */
export function greatCircleDistance(lat1: number, lon1: number, lat2: number, lon2: number): number {
    const phi1 = lat1 * RAD;
    const phi2 = lat2 * RAD;
    const sinDPhi = Math.sin((phi2 - phi1) / 2);
    const sinDLambda = Math.sin(((lon2 - lon1) * RAD) / 2);
    const h = sinDPhi * sinDPhi + Math.cos(phi1) * Math.cos(phi2) * sinDLambda * sinDLambda;
    return EARTH_RADIUS * 2 * Math.asin(Math.sqrt(Math.min(h, 1)));
}

/** Foot of the perpendicular from p onto a–b, as a fraction t of a→b, in the flat projection at a's latitude. */
function projectOnSegment(a: Coordinates, b: Coordinates, p: Coordinates) {
    const kx = METRES_PER_DEGREE * Math.cos(a.lat * RAD);
    const ky = METRES_PER_DEGREE;
    const ax = a.lon * kx;
    const ay = a.lat * ky;
    const dx = b.lon * kx - ax;
    const dy = b.lat * ky - ay;
    const px = p.lon * kx - ax;
    const py = p.lat * ky - ay;
    const len2 = dx * dx + dy * dy;
    const t = len2 === 0 ? 0 : Math.max(0, Math.min(1, (px * dx + py * dy) / len2));
    return { t, ex: px - t * dx, ey: py - t * dy };
}

/** Distance in metres from p to the segment a–b (in the flat projection at a's latitude). */
export function pointToSegmentDistance(a: Located, b: Located, p: Located): number {
    const { ex, ey } = projectOnSegment(coordinatesOf(a), coordinatesOf(b), coordinatesOf(p));
    return Math.sqrt(ex * ex + ey * ey);
}

/** The point of the segment a–b nearest to p, in degrees. */
export function projectedPointOnSegment(a: Located, b: Located, p: Located): Coordinates {
    const ca = coordinatesOf(a);
    const cb = coordinatesOf(b);
    const { t } = projectOnSegment(ca, cb, coordinatesOf(p));
    if (t === 0) return { lat: ca.lat, lon: ca.lon };
    // Linear in degrees is the same as linear in the projection: both axes scale by constants.
    return { lat: ca.lat + t * (cb.lat - ca.lat), lon: ca.lon + t * (cb.lon - ca.lon) };
}

/** Web-mercator tile numbers [x, y] of a position at a zoom. */
export function lonLatToTile(lon: number, lat: number, zoom: number): [number, number] {
    const [x, y] = lonLatToTileFraction(lon, lat, zoom);
    return [Math.floor(x), Math.floor(y)];
}

/** Fractional web-mercator tile coordinates; x wraps into [0, 2^zoom). */
export function lonLatToTileFraction(lon: number, lat: number, zoom: number): [number, number] {
    const n = 2 ** zoom;
    let x = (n * (lon / 360 + 0.5)) % n;
    if (x < 0) x += n;
    const sin = Math.sin(lat * RAD);
    const y = n * (0.5 - (0.25 * Math.log((1 + sin) / (1 - sin))) / Math.PI);
    return [x, y];
}

export interface ClosestPointAnswer {
    /** True when the returned point is the first end of the nearest pair. */
    before: boolean;
    index: number;
    /** Distance in metres from the location to the nearest pair of neighbours. */
    distance: number;
}

/** The end of the nearest piece of the line that lies nearer to the location. */
export function getClosestLinePoint<P extends Located>(
    points: readonly P[],
    location: Located,
    out: Partial<ClosestPointAnswer> = {},
): P {
    let result = points[0];
    let best = Infinity;
    out.before = true;
    out.index = 0;
    for (let s = 0; s + 1 < points.length; s++) {
        const d = pointToSegmentDistance(points[s], points[s + 1], location);
        if (d < best) {
            best = d;
            const first = haversineDistance(points[s], location) <= haversineDistance(points[s + 1], location);
            result = first ? points[s] : points[s + 1];
            out.before = first;
            out.index = first ? s : s + 1;
        }
    }
    out.distance = best;
    return result;
}
