// Side-by-side figures of every open file: distance, climb, elevations, steepest slope, travel time, and
// how much of each route runs along each other one.
import { ListFileItem } from 'gpx';
import type { GeoJSONSource } from 'maplibre-gl';
import { get } from 'svelte/store';
import { map } from '../../map/map-store';
import { gpxColors } from '../../map/file-layers/colors';
import { appSettings, fileStateCollection } from '../../store';
import { computeTravelTimes, getRouteSamples, type RouteSample } from '../../tools/travel/travel-time';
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

const FALLBACK_COLOR = '#0d9488';

/** The colour the map draws the file in. */
export function fileColor(fileId: string): string {
    const source = get(map)?.getSource(fileId) as GeoJSONSource | undefined;
    const data = typeof source?.serialize === 'function' ? source.serialize().data : undefined;
    if (data && typeof data === 'object' && data.type === 'FeatureCollection') {
        for (const feature of data.features) {
            const color = feature.properties?.color;
            if (typeof color === 'string' && color) return color;
        }
    }
    return get(gpxColors).get(fileId) ?? FALLBACK_COLOR;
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

function elevationRange(points: RouteSample[]): { maxEle: number | null; minEle: number | null } {
    let maxEle: number | null = null;
    let minEle: number | null = null;
    for (const { ele } of points) {
        if (ele === undefined) continue;
        if (maxEle === null || ele > maxEle) maxEle = ele;
        if (minEle === null || ele < minEle) minEle = ele;
    }
    return { maxEle, minEle };
}

/** One row per loaded open file of at least two points, in file order. */
export function compareRoutes(activity: string, speed: number, breaks: number): CompareRow[] {
    const rows: CompareRow[] = [];
    for (const fileId of get(appSettings.fileOrder) ?? []) {
        const state = fileStateCollection.getFileState(fileId);
        if (!state?.file || !state.statistics) continue;
        const statistics = state.statistics.getStatisticsFor(new ListFileItem(fileId));
        const points = getRouteSamples(statistics);
        if (points.length < 2) continue;
        rows.push({
            fileId,
            name: state.file.metadata.name || fileId,
            color: fileColor(fileId),
            points,
            km: statistics.global.distance.total,
            gain: statistics.global.elevation.gain,
            loss: statistics.global.elevation.loss,
            ...elevationRange(points),
            maxSlope: maxWindowSlope(points),
            hours: computeTravelTimes(points, activity, speed, breaks).totalHours,
        });
    }
    return rows;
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
