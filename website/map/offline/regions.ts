// The predefined regions of the built-in file "/offline-regions.json": mountain ranges, communities, countries.
import type { Bounds } from './tiling';

export type OfflineRegionGroup = 'mountains' | 'communities' | 'countries';

export interface OfflineRegion {
    id: string;
    group: OfflineRegionGroup;
    name: { ca: string; es: string; en: string };
    /** GeoJSON MultiPolygon coordinates; only the outer ring of each polygon is used. */
    polygons: number[][][][];
}

export const REGIONS_URL = '/offline-regions.json';
export const regionGroups: OfflineRegionGroup[] = ['mountains', 'communities', 'countries'];

let loading: Promise<OfflineRegion[]> | undefined;

/** The regions, fetched once per run; a failure is not remembered, so the next call tries again. */
export function loadOfflineRegions(): Promise<OfflineRegion[]> {
    loading ??= (async () => {
        const response = await fetch(REGIONS_URL);
        if (!response.ok) throw new Error('regions: ' + response.status);
        return ((await response.json()) as { regions: OfflineRegion[] }).regions;
    })().catch((error: unknown) => {
        loading = undefined;
        throw error;
    });
    return loading;
}

export function regionName(region: OfflineRegion, language: string): string {
    const base = language.split('-')[0];
    return (
        (Object.hasOwn(region.name, base) ? region.name[base as keyof OfflineRegion['name']] : undefined) ??
        region.name.en
    );
}

const outerRings = (region: OfflineRegion) =>
    region.polygons.map((polygon) => polygon[0]).filter((ring) => ring?.length > 0);

export function regionShape(region: OfflineRegion): { polygons: number[][][][]; bounds: Bounds } {
    const points = outerRings(region).flat();
    const lons = points.map((p) => p[0]);
    const lats = points.map((p) => p[1]);
    return {
        polygons: region.polygons,
        bounds: [Math.min(...lons), Math.min(...lats), Math.max(...lons), Math.max(...lats)],
    };
}

/** SVG path of the region's outline fitted into a size × size box, east-west distances shrunk by latitude. */
export function regionOutlinePath(region: OfflineRegion, size = 64, margin = 6): string {
    const [w, s, e, n] = regionShape(region).bounds;
    const k = Math.cos((((s + n) / 2) * Math.PI) / 180);
    const h = (size - 2 * margin) / Math.max((e - w) * k, n - s);
    const gx = (size - (e - w) * k * h) / 2;
    const gy = (size - (n - s) * h) / 2;
    return outerRings(region)
        .map(
            (ring) =>
                'M' +
                ring
                    .map(([lon, lat]) => `${(gx + (lon - w) * k * h).toFixed(1)},${(gy + (n - lat) * h).toFixed(1)}`)
                    .join('L') +
                'Z',
        )
        .join('');
}
