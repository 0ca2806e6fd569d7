// Distances on a local plane and great-circle bearings: exact enough over the metres a position moves
// between two fixes, and cheap enough to run on every fix.

export interface LatLon {
    lat: number;
    lon: number;
}

const earthRadius = 6_371_000;
const toRadians = Math.PI / 180;

/** Plane coordinates (m) of a position around a reference latitude. */
export function toPlane(position: LatLon, referenceLat: number): { x: number; y: number } {
    return {
        x: position.lon * toRadians * earthRadius * Math.cos(referenceLat * toRadians),
        y: position.lat * toRadians * earthRadius,
    };
}

/** Metres between two positions, on the plane around the first one's latitude. */
export function planeDistance(a: LatLon, b: LatLon): number {
    const p = toPlane(a, a.lat);
    const q = toPlane(b, a.lat);
    return Math.hypot(q.x - p.x, q.y - p.y);
}

/** Great-circle initial bearing from a to b, degrees clockwise from north in [0, 360). */
export function bearing(a: LatLon, b: LatLon): number {
    const φ1 = a.lat * toRadians;
    const φ2 = b.lat * toRadians;
    const Δλ = (b.lon - a.lon) * toRadians;
    const y = Math.sin(Δλ) * Math.cos(φ2);
    const x = Math.cos(φ1) * Math.sin(φ2) - Math.sin(φ1) * Math.cos(φ2) * Math.cos(Δλ);
    return (Math.atan2(y, x) / toRadians + 360) % 360;
}

/** An angle difference folded into [-180, 180). */
export function normaliseAngle(angle: number): number {
    return ((angle + 540) % 360) - 180;
}
