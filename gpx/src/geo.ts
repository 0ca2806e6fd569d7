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

/**
 * The segment a–b in the flat projection at a's latitude, worked out once: measuring many points against one
 * segment (a simplification's search) then costs no cosine per point.
 */
export class FlatSegment {
    private readonly kx: number;
    private readonly ax: number;
    private readonly ay: number;
    private readonly dx: number;
    private readonly dy: number;
    private readonly len2: number;

    constructor(a: Coordinates, b: Coordinates) {
        this.kx = METRES_PER_DEGREE * Math.cos(a.lat * RAD);
        this.ax = a.lon * this.kx;
        this.ay = a.lat * METRES_PER_DEGREE;
        this.dx = b.lon * this.kx - this.ax;
        this.dy = b.lat * METRES_PER_DEGREE - this.ay;
        this.len2 = this.dx * this.dx + this.dy * this.dy;
    }

    /** Foot of the perpendicular from the projected p onto the segment, as a fraction t of a→b. */
    private fraction(px: number, py: number): number {
        return this.len2 === 0 ? 0 : Math.max(0, Math.min(1, (px * this.dx + py * this.dy) / this.len2));
    }

    /** Where the perpendicular from p meets the segment, as a fraction of a→b. */
    fractionOf(p: Coordinates): number {
        return this.fraction(p.lon * this.kx - this.ax, p.lat * METRES_PER_DEGREE - this.ay);
    }

    /** Distance in metres from p to the segment. */
    distance(p: Coordinates): number {
        return this.distanceTo(p.lat, p.lon);
    }

    /** `distance` of a position given in degrees, for loops over columns of numbers. */
    distanceTo(lat: number, lon: number): number {
        const px = lon * this.kx - this.ax;
        const py = lat * METRES_PER_DEGREE - this.ay;
        const t = this.fraction(px, py);
        const ex = px - t * this.dx;
        const ey = py - t * this.dy;
        return Math.sqrt(ex * ex + ey * ey);
    }
}

/** Distance in metres from p to the segment a–b (in the flat projection at a's latitude). */
export function pointToSegmentDistance(a: Located, b: Located, p: Located): number {
    return new FlatSegment(coordinatesOf(a), coordinatesOf(b)).distance(coordinatesOf(p));
}

/** The point of the segment a–b nearest to p, in degrees. */
export function projectedPointOnSegment(a: Located, b: Located, p: Located): Coordinates {
    const ca = coordinatesOf(a);
    const cb = coordinatesOf(b);
    const t = new FlatSegment(ca, cb).fractionOf(coordinatesOf(p));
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
