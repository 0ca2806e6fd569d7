import type { Feature, FeatureCollection, Point } from 'geojson';
import type { ExpressionSpecification } from 'maplibre-gl';
import type { GPXStatisticsGroup, TrackPoint } from 'gpx';

/** The coarsest step a marker label belongs to; coarser steps show from lower zooms. */
export function distanceLevel(n: number): number {
    return [100, 50, 25, 10, 5].find((step) => n % step === 0) ?? 1;
}

const level: ExpressionSpecification = ['get', 'level'];
const zoom: ExpressionSpecification = ['zoom'];

/** Which labels show at which zoom. */
export const distanceMarkerFilter: ExpressionSpecification = [
    'any',
    ['==', level, 100],
    ['all', ['==', level, 50], ['>=', zoom, 7]],
    ['all', ['==', level, 25], ['any', ['all', ['>=', zoom, 8], ['<=', zoom, 9]], ['>=', zoom, 11]]],
    ['all', ['==', level, 10], ['>=', zoom, 10]],
    ['all', ['==', level, 5], ['>=', zoom, 11]],
    ['all', ['==', level, 1], ['>=', zoom, 13]],
];

export type DistanceMarker = Feature<Point, { distance: string; level: number }>;

/**
 * A label at every whole user unit along the statistics' points. Each unit gets its label at its own place,
 * between the two points it falls between, so sparse tracks get every label, not one per point.
 */
export function distanceMarkerFeatures(
    statistics: GPXStatisticsGroup<TrackPoint>,
    unitKm: number,
): FeatureCollection<Point> {
    const features: DistanceMarker[] = [];
    if (!(unitKm > 0)) return { type: 'FeatureCollection', features };
    let n = 1;
    let previous: { lat: number; lon: number; km: number } | undefined;
    statistics.forEachTrackPoint((point, distance) => {
        const here = { lat: point.getLatitude(), lon: point.getLongitude(), km: distance };
        while (n * unitKm <= here.km) {
            const target = n * unitKm;
            const from = previous ?? here;
            const span = here.km - from.km;
            const t = span > 0 ? Math.min(1, Math.max(0, (target - from.km) / span)) : 1;
            features.push({
                type: 'Feature',
                geometry: {
                    type: 'Point',
                    coordinates: [from.lon + (here.lon - from.lon) * t, from.lat + (here.lat - from.lat) * t],
                },
                properties: { distance: String(n), level: distanceLevel(n) },
            });
            n++;
        }
        previous = here;
    });
    return { type: 'FeatureCollection', features };
}
