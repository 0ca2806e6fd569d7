// Side-by-side figures of routes: steepest slope, elevations, and how much of each route runs along each
// other one.
import type { RouteSample } from '../../tools/travel/travel-time';

export interface CompareRow {
    fileId: string;
    name: string;
    color: string;
    points: RouteSample[];
    km: number;
    gain: number;
    loss: number;
    maxEle: number | null;
    minEle: number | null;
    /** Steepest slope, %. */
    maxSlope: number;
    hours: number;
}

/** Steepest slope in %, each sample against the last one more than the window behind it. */
export function maxWindowSlope(samples: RouteSample[], window = 0.3): number {
    let steepest = 0;
    let j = 0;
    for (let i = 1; i < samples.length; i++) {
        while (j < i && samples[i].km - samples[j].km > window) j++;
        const a = samples[Math.max(0, j - 1)];
        const b = samples[i];
        const d = (b.km - a.km) * 1000;
        if (d >= window * 500 && a.ele !== undefined && b.ele !== undefined) {
            steepest = Math.max(steepest, (Math.abs(b.ele - a.ele) / d) * 100);
        }
    }
    return steepest;
}

export function elevationRange(points: RouteSample[]): { maxEle: number | null; minEle: number | null } {
    let maxEle: number | null = null;
    let minEle: number | null = null;
    for (const { ele } of points) {
        if (ele === undefined) continue;
        if (maxEle === null || ele > maxEle) maxEle = ele;
        if (minEle === null || ele < minEle) minEle = ele;
    }
    return { maxEle, minEle };
}

/** Grid size in degrees of latitude, about 44 m. */
const CELL = 0.0004;
/** Spacing of the positions measured along each route, km. */
const SPACING_KM = 0.025;
const DEGREE = Math.PI / 180;

const cellKey = (lat: number, lon: number) =>
    `${Math.floor(lat / CELL)}:${Math.floor(lon / (CELL / Math.cos(lat * DEGREE)))}`;

/**
 * Positions every `step` km along the route, on the straight lines between its samples, so that a route
 * drawn with few points is measured along its whole length as one drawn with many.
 */
function positionsAlong(points: RouteSample[], step: number): { lat: number; lon: number }[] {
    const positions: { lat: number; lon: number }[] = [];
    if (points.length === 0) return positions;
    const last = points.length - 1;
    let i = 0;
    for (let m = 0; m * step <= points[last].km; m++) {
        const km = m * step;
        while (i < last && points[i + 1].km < km) i++;
        const a = points[i];
        const b = points[Math.min(i + 1, last)];
        const span = b.km - a.km;
        const t = span > 0 ? Math.min(1, Math.max(0, (km - a.km) / span)) : 0;
        positions.push({ lat: a.lat + t * (b.lat - a.lat), lon: a.lon + t * (b.lon - a.lon) });
    }
    return positions;
}

/** Entry (i, j): the share of route i that runs within a cell of route j; the diagonal is 1. */
export function routeOverlapMatrix(rows: Pick<CompareRow, 'points'>[]): number[][] {
    const spaced = rows.map((row) => positionsAlong(row.points, SPACING_KM));
    const cells = spaced.map((points) => new Set(points.map((p) => cellKey(p.lat, p.lon))));
    return spaced.map((points, i) =>
        cells.map((other, j) => {
            if (i === j) return 1;
            if (points.length === 0) return 0;
            let along = 0;
            for (const p of points) {
                const lonCell = CELL / Math.cos(p.lat * DEGREE);
                search: for (const a of [-1, 0, 1]) {
                    for (const b of [-1, 0, 1]) {
                        if (other.has(cellKey(p.lat + a * CELL, p.lon + b * lonCell))) {
                            along++;
                            break search;
                        }
                    }
                }
            }
            return along / points.length;
        }),
    );
}
