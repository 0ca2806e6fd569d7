// The straight-line stand-in for a routed leg: a point every 50 m, elevations from the terrain.
import { haversineDistance, TrackPoint, type Coordinates } from 'gpx';
import { lookUpElevations } from '../../store/ports/terrain';

const STEP_KM = 0.05;

/** Positions every 50 m along each pair (linear in degrees), then the last point. */
export function straightLinePositions(points: readonly Coordinates[]): Coordinates[] {
    const positions: Coordinates[] = [];
    for (let i = 1; i < points.length; i++) {
        const a = points[i - 1];
        const b = points[i];
        const d = haversineDistance(a, b) / 1000;
        // Counting steps rather than adding 0.05 repeatedly keeps float drift out of the point count.
        for (let n = 0; n * STEP_KM < d; n++) {
            const f = (n * STEP_KM) / d;
            positions.push({ lat: a.lat + f * (b.lat - a.lat), lon: a.lon + f * (b.lon - a.lon) });
        }
    }
    const last = points.at(-1);
    if (last) positions.push({ lat: last.lat, lon: last.lon });
    return positions;
}

/** Unknown terrain leaves the elevation absent, never 0 m. */
export async function straightLineRoute(points: readonly Coordinates[]): Promise<TrackPoint[]> {
    const route = straightLinePositions(points).map((attributes) => new TrackPoint({ attributes }));
    await fillMissingElevations(route);
    return route;
}

/** Gives each point without an elevation the terrain's, where the terrain knows it. */
export async function fillMissingElevations(points: TrackPoint[]): Promise<void> {
    const missing = points.filter((p) => p.ele === undefined);
    if (missing.length === 0) return;
    try {
        const elevations = await lookUpElevations(missing);
        missing.forEach((point, i) => {
            const ele = elevations[i];
            if (typeof ele === 'number' && Number.isFinite(ele)) point.ele = ele;
        });
    } catch (error) {
        console.error('terrain elevations:', error);
    }
}
