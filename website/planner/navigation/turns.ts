// The turns of a route worth announcing: sharp enough changes of direction, with the wiggles of a bend
// counted as one.
import { bearing, normaliseAngle, planeDistance } from './geometry';
import { positionAtKm, type NavRoute } from './nav-route';

export type TurnSide = 'left' | 'right';
export type TurnKind = 'slight' | 'turn' | 'sharp' | 'uturn';

export interface Turn {
    km: number;
    lat: number;
    lon: number;
    /** Degrees, positive to the right. */
    angle: number;
    side: TurnSide;
    kind: TurnKind;
}

const lookKm = 0.025;
const minimumAngle = 40;
const clusterGapKm = 0.04;
const endKm = 0.03;
const minimumLookMetres = 5;

interface Candidate {
    km: number;
    angle: number;
}

function turnKind(angle: number): TurnKind {
    const size = Math.abs(angle);
    if (size < 60) return 'slight';
    if (size < 120) return 'turn';
    if (size < 160) return 'sharp';
    return 'uturn';
}

export function detectTurns(route: NavRoute): Turn[] {
    const { vertices, lengthKm } = route;
    if (vertices.length < 3) return [];
    const candidates: Candidate[] = [];
    for (const vertex of vertices) {
        if (vertex.km < endKm || lengthKm - vertex.km < endKm) continue;
        const before = positionAtKm(route, vertex.km - lookKm);
        const after = positionAtKm(route, vertex.km + lookKm);
        if (planeDistance(vertex, before) < minimumLookMetres || planeDistance(vertex, after) < minimumLookMetres)
            continue;
        const angle = normaliseAngle(bearing(vertex, after) - bearing(before, vertex));
        if (Math.abs(angle) >= minimumAngle) candidates.push({ km: vertex.km, angle });
    }

    const groups: Candidate[][] = [];
    for (const candidate of candidates) {
        const group = groups.at(-1);
        if (group && candidate.km - group[group.length - 1].km < clusterGapKm) group.push(candidate);
        else groups.push([candidate]);
    }

    const turns: Turn[] = [];
    for (const group of groups) {
        const sameSide = group.every((c) => Math.sign(c.angle) === Math.sign(group[0].angle));
        let km: number;
        let angle: number;
        if (sameSide) {
            const sharpest = group.reduce((a, b) => (Math.abs(b.angle) > Math.abs(a.angle) ? b : a));
            km = sharpest.km;
            angle = sharpest.angle;
        } else {
            const first = group[0];
            const last = group[group.length - 1];
            const firstPoint = positionAtKm(route, first.km);
            const lastPoint = positionAtKm(route, last.km);
            angle = normaliseAngle(
                bearing(lastPoint, positionAtKm(route, last.km + lookKm)) -
                    bearing(positionAtKm(route, first.km - lookKm), firstPoint),
            );
            if (Math.abs(angle) < minimumAngle) continue;
            km = first.km;
        }
        const at = positionAtKm(route, km);
        turns.push({ km, lat: at.lat, lon: at.lon, angle, side: angle > 0 ? 'right' : 'left', kind: turnKind(angle) });
    }
    return turns;
}
