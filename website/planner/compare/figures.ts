// Side-by-side figures of routes: steepest slope, elevations, and how much of each route runs along each
// other one.
import type { RouteSample } from '../../tools/travel/travel-time';
import { resamplePointsByKm } from '../route';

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
const RESAMPLE_KM = 0.025;
const DEGREE = Math.PI / 180;

const cellKey = (lat: number, lon: number) =>
    `${Math.floor(lat / CELL)}:${Math.floor(lon / (CELL / Math.cos(lat * DEGREE)))}`;

/** Entry (i, j): the share of route i that runs within a cell of route j; the diagonal is 1. */
export function routeOverlapMatrix(rows: Pick<CompareRow, 'points'>[]): number[][] {
    const resampled = rows.map((row) => resamplePointsByKm(row.points, RESAMPLE_KM));
    const cells = resampled.map((points) => new Set(points.map((p) => cellKey(p.lat, p.lon))));
    return resampled.map((points, i) =>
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
