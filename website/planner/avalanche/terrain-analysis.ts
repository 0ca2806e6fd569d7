// Every 50 m of a route classified from the terrain model: on avalanche terrain, below a steep slope that can
// reach it, on a gentle slope, safe, or without terrain data.
import { TerrainReader, type TerrainPoint, type TerrainSample } from '../../map/terrain/reader';
import type { RouteSample } from '../../tools/travel/travel-time';
import { resamplePointsByKm } from '../route';

/** "nodata": no terrain at the sample and no slope above found; it is neither safe nor avalanche terrain. */
export type AvalancheZone = 'steep' | 'runout' | 'gentle' | 'safe' | 'nodata';

/** A steep slope above a sample. */
export interface SlopeAbove {
    slope: number;
    aspect: number;
    elevation: number;
    /** m from the sample. */
    distance: number;
}

export interface AvalancheSample {
    km: number;
    lat: number;
    lon: number;
    /** Global point index of the route sample it was taken from. */
    index: number;
    /** m: the terrain's, else the route's own; none when neither is known. */
    elevation: number | undefined;
    /** Degrees; none without terrain data. */
    slope: number | undefined;
    aspect: number | undefined;
    above?: SlopeAbove;
    zone: AvalancheZone;
}

/** What the analysis reads the terrain through (the terrain reader of the map). */
export interface TerrainLookup {
    load(points: TerrainPoint[], radiusMetres: number): Promise<void>;
    at(lat: number, lon: number): TerrainSample | undefined;
}

export const SAMPLE_SPACING_KM = 0.05;
export const TERRAIN_ZOOM = 13;
export const LOAD_RADIUS_M = 500;
export const STEEP_SLOPE = 30;
export const MAX_SLOPE_ABOVE = 55;
export const GENTLE_SLOPE = 25;
const REACH = Math.tan((22 * Math.PI) / 180);
const BEARINGS = Array.from({ length: 16 }, (_, i) => i * 22.5);
const DISTANCES = Array.from({ length: 15 }, (_, i) => 30 + i * 30);
const ASPECT_TOLERANCE = 60;
const METRES_PER_DEGREE = 111_320;
const DEGREE = Math.PI / 180;

/** The angle between two directions in degrees, 0 to 180. */
export function angleBetween(a: number, b: number): number {
    const d = Math.abs(a - b) % 360;
    return d > 180 ? 360 - d : d;
}

/** The steepest slope within reach above the point that faces it, if any. */
function slopeAbove(terrain: TerrainLookup, lat: number, lon: number, elevation: number): SlopeAbove | undefined {
    let best: SlopeAbove | undefined;
    const cosLat = Math.cos(lat * DEGREE);
    for (const g of BEARINGS) {
        const dLat = Math.cos(g * DEGREE) / METRES_PER_DEGREE;
        const dLon = Math.sin(g * DEGREE) / (METRES_PER_DEGREE * cosLat);
        const back = (g + 180) % 360;
        for (const d of DISTANCES) {
            const c = terrain.at(lat + d * dLat, lon + d * dLon);
            if (!c || c.slope < STEEP_SLOPE || c.slope > MAX_SLOPE_ABOVE) continue;
            if ((c.elevation - elevation) / d < REACH || angleBetween(c.aspect, back) > ASPECT_TOLERANCE) continue;
            if (!best || c.slope > best.slope) {
                best = { slope: c.slope, aspect: c.aspect, elevation: c.elevation, distance: d };
            }
        }
    }
    return best;
}

function zoneOf(t: TerrainSample | undefined, above: SlopeAbove | undefined): AvalancheZone {
    if (t && t.slope >= STEEP_SLOPE) return 'steep';
    if (above) return 'runout';
    if (!t) return 'nodata';
    return t.slope >= GENTLE_SLOPE ? 'gentle' : 'safe';
}

/** Classifies the route every 50 m; the terrain tiles are loaded first. */
export async function analyzeAvalancheTerrain(
    samples: RouteSample[],
    terrain: TerrainLookup = new TerrainReader(TERRAIN_ZOOM),
): Promise<AvalancheSample[]> {
    if (samples.length < 2) return [];
    const points = resamplePointsByKm(samples, SAMPLE_SPACING_KM);
    await terrain.load(points, LOAD_RADIUS_M);
    return points.map((p) => {
        const t = terrain.at(p.lat, p.lon);
        const elevation = t?.elevation ?? p.ele;
        // Without an elevation of its own the sample cannot tell what rises above it.
        const above = elevation === undefined ? undefined : slopeAbove(terrain, p.lat, p.lon, elevation);
        return {
            km: p.km,
            lat: p.lat,
            lon: p.lon,
            index: p.index,
            elevation,
            slope: t?.slope,
            aspect: t?.aspect,
            above,
            zone: zoneOf(t, above),
        };
    });
}
