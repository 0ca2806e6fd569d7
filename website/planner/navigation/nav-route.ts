// The route being followed, and where a position lies along it.
import type { RouteSample } from '../../tools/travel/travel-time';
import { toPlane, type LatLon } from './geometry';

export interface NavVertex extends LatLon {
    /** Metres; null where the route has no elevation. */
    ele: number | null;
    /** Distance from the start, km. */
    km: number;
    /** Climb from the start up to this vertex, m. */
    gain: number;
}

export interface NavWaypoint extends LatLon {
    /** "" when the waypoint has no name. */
    name: string;
    /** Position along the route, km. */
    km: number;
}

export interface NavRoute {
    name: string;
    vertices: NavVertex[];
    /** Sorted by `km`. */
    waypoints: NavWaypoint[];
    lengthKm: number;
    /** Metres. */
    totalGain: number;
    /** The highest vertex elevation, m; 0 when none has one. */
    maxEle: number;
}

export interface RoutePosition {
    /** Metres from the route. */
    distance: number;
    /** Position along the route, km. */
    km: number;
    /** The matched segment runs from vertex `index` to `index` + 1. */
    index: number;
    /** Metres still to climb. */
    remainingGain: number;
}

/** Fixes whose match is farther than this from the searched window look along the whole route. */
const windowMissMetres = 80;
/** A match outside the window replaces the window's only when it is this much nearer. */
const jumpMarginMetres = 20;
const windowBehind = 150;
const windowAhead = 400;

export function buildNavRoute(
    name: string,
    samples: RouteSample[],
    waypoints: { lat: number; lon: number; name?: string }[],
): NavRoute {
    let gain = 0;
    let lastEle: number | null = null;
    let maxEle: number | null = null;
    const vertices = samples.map((sample): NavVertex => {
        const ele = sample.ele ?? null;
        if (ele !== null) {
            if (lastEle !== null && ele > lastEle) gain += ele - lastEle;
            lastEle = ele;
            maxEle = maxEle === null ? ele : Math.max(maxEle, ele);
        }
        return { lat: sample.lat, lon: sample.lon, ele, km: sample.km, gain };
    });
    const route: NavRoute = {
        name,
        vertices,
        waypoints: [],
        lengthKm: vertices.at(-1)?.km ?? 0,
        totalGain: gain,
        maxEle: maxEle ?? 0,
    };
    route.waypoints = waypoints
        .map((w) => ({ lat: w.lat, lon: w.lon, name: w.name ?? '', km: matchToRoute(route, w).km }))
        .sort((a, b) => a.km - b.km);
    return route;
}

interface SegmentMatch {
    distance: number;
    index: number;
    /** Where the nearest point lies between the segment's two vertices, 0..1. */
    t: number;
}

function nearestSegment(route: NavRoute, position: LatLon, from: number, to: number): SegmentMatch {
    const { vertices } = route;
    const p = toPlane(position, position.lat);
    let best: SegmentMatch = { distance: Infinity, index: from, t: 0 };
    for (let i = from; i < to; i++) {
        const a = toPlane(vertices[i], position.lat);
        const b = toPlane(vertices[Math.min(i + 1, vertices.length - 1)], position.lat);
        const dx = b.x - a.x;
        const dy = b.y - a.y;
        const length2 = dx * dx + dy * dy;
        const t = length2 === 0 ? 0 : Math.min(1, Math.max(0, ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2));
        const distance = Math.hypot(a.x + t * dx - p.x, a.y + t * dy - p.y);
        if (distance < best.distance) best = { distance, index: i, t };
    }
    return best;
}

/** The nearest point of the route, searched near the previous match when there is one. */
export function matchToRoute(route: NavRoute, position: LatLon, previous?: RoutePosition | null): RoutePosition {
    const { vertices } = route;
    if (vertices.length === 0) return { distance: Infinity, km: 0, index: 0, remainingGain: 0 };
    const segments = Math.max(1, vertices.length - 1);
    let match: SegmentMatch;
    if (previous) {
        match = nearestSegment(
            route,
            position,
            Math.max(0, previous.index - windowBehind),
            Math.min(segments, previous.index + windowAhead),
        );
        if (match.distance > windowMissMetres) {
            const anywhere = nearestSegment(route, position, 0, segments);
            if (anywhere.distance < match.distance - jumpMarginMetres) match = anywhere;
        }
    } else {
        match = nearestSegment(route, position, 0, segments);
    }
    const a = vertices[match.index];
    const b = vertices[Math.min(match.index + 1, vertices.length - 1)];
    const gainHere = a.gain + match.t * (b.gain - a.gain);
    return {
        distance: match.distance,
        km: a.km + match.t * (b.km - a.km),
        index: match.index,
        remainingGain: Math.max(0, route.totalGain - gainHere),
    };
}

/** The position at a distance along the route, between the two vertices around it. */
export function positionAtKm(route: NavRoute, km: number): LatLon {
    const { vertices } = route;
    let low = 0;
    let high = vertices.length - 1;
    while (low < high) {
        const middle = (low + high + 1) >> 1;
        if (vertices[middle].km <= km) low = middle;
        else high = middle - 1;
    }
    const a = vertices[low];
    const b = vertices[Math.min(low + 1, vertices.length - 1)];
    const span = b.km - a.km;
    const t = span > 0 ? Math.min(1, Math.max(0, (km - a.km) / span)) : 0;
    return { lat: a.lat + t * (b.lat - a.lat), lon: a.lon + t * (b.lon - a.lon) };
}
