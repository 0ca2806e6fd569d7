// The bulletin regions of the European avalanche warning services and their micro-regions.
import type { Feature, MultiPolygon, Polygon } from 'geojson';
import { pointInRing } from '../point-in-ring';

/** [west, south, east, north] in degrees. */
export type Box = [number, number, number, number];

/** A micro-region: `properties.id` is the id bulletins name in their `regions`. */
export type MicroRegion = Feature<Polygon | MultiPolygon, { id: string }>;

/** The bulletin regions with their bounding boxes, in the order they are asked. */
export const avalancheRegionBoxes: [string, Box][] = [
    ['AD', [1.41, 42.44, 1.78, 42.66]],
    ['ES', [-5.12, 40.72, 0.77, 43.32]],
    ['ES-CT', [0.71, 42.12, 2.41, 42.79]],
    ['ES-CT-L', [0.64, 42.59, 1.04, 42.86]],
    ['FR', [-1.31, 41.7, 9.28, 46.4]],
    ['CH', [5.95, 45.82, 10.49, 47.81]],
    ['IT-32-BZ', [10.38, 46.22, 12.48, 47.09]],
    ['IT-32-TN', [10.45, 45.67, 11.96, 46.53]],
    ['AT-02', [12.66, 46.37, 15.07, 47.13]],
    ['AT-03', [14.47, 47.42, 16.37, 48.17]],
    ['AT-04', [13.44, 47.46, 14.77, 48.03]],
    ['AT-05', [12.08, 46.94, 14, 47.83]],
    ['AT-06', [13.56, 46.64, 16.17, 47.83]],
    ['AT-07', [10.1, 46.65, 12.96, 47.74]],
    ['AT-08', [9.53, 46.84, 10.24, 47.6]],
    ['DE-BY', [9.97, 47.27, 13.1, 47.83]],
    ['SI', [13.38, 45.42, 16.08, 46.66]],
    ['IT-21', [6.63, 44.06, 8.7, 46.46]],
    ['IT-23', [6.8, 45.47, 7.94, 45.99]],
    ['IT-25', [8.59, 44.68, 10.83, 46.63]],
    ['IT-34', [10.71, 45.53, 12.73, 46.68]],
    ['IT-36', [12.32, 45.98, 13.72, 46.65]],
    ['IT-57', [12.19, 42.69, 13.74, 43.9]],
    ['NO', [5.28, 58.51, 28.53, 78.36]],
    ['SE', [11.97, 62.53, 19.78, 68.58]],
    ['FI', [20.55, 66.13, 29.48, 69.15]],
    ['GB', [-5.73, 56.52, -3.13, 57.76]],
    ['CZ', [15.36, 49.88, 17.64, 50.81]],
    ['SK', [18.59, 48.79, 20.32, 49.3]],
    ['PL-12', [19.76, 49.18, 20.13, 49.3]],
    ['RO', [22.32, 45.11, 26.1, 47.64]],
];

/** Names of micro-regions whose bulletins carry none. */
export const avalancheRegionNames: Record<string, string> = {
    'ES-CT-L-04': 'Aran - Franja Nord Pallaresa',
    'ES-CT-RF': 'Ribagorçana - Vall Fosca',
    'ES-CT-PA': 'Pallaresa',
    'ES-CT-PP': 'Perafita - Puigpedrós',
    'ES-CT-VN': 'Vessant nord Cadí - Moixeró',
    'ES-CT-TF': 'Ter - Freser',
    'ES-CT-PR': 'Prepirineu',
    'AD-01': 'Andorra Nord',
    'AD-02': 'Andorra Centre',
    'AD-03': 'Andorra Sud',
};

/** The regions whose box holds at least one of the points (edges included). */
export function regionsOfPoints(points: { lat: number; lon: number }[]): string[] {
    return avalancheRegionBoxes
        .filter(([, [w, s, e, n]]) => points.some(({ lat, lon }) => lon >= w && lon <= e && lat >= s && lat <= n))
        .map(([id]) => id);
}

/** The regions whose box meets the box (edges included). */
export function regionsOfBox([west, south, east, north]: Box): string[] {
    return avalancheRegionBoxes
        .filter(([, [w, s, e, n]]) => west <= e && east >= w && south <= n && north >= s)
        .map(([id]) => id);
}

/** True when the point lies in a polygon's outer ring and in none of its holes. */
export function microRegionContains(region: MicroRegion, lon: number, lat: number): boolean {
    const { geometry } = region;
    const polygons = geometry.type === 'Polygon' ? [geometry.coordinates] : geometry.coordinates;
    return polygons.some(
        ([outer, ...holes]) =>
            outer !== undefined && pointInRing(lon, lat, outer) && !holes.some((hole) => pointInRing(lon, lat, hole)),
    );
}
