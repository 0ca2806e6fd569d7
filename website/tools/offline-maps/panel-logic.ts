// The decisions of the offline-maps panel that do not need a map or a page.
import type { OfflineArea } from '../../map/offline/store';
import type { OfflineAreaShape } from '../../map/offline/tiling';

export const MAX_ZOOM_CHOICES = [12, 13, 14, 15, 16] as const;
export const BUFFER_CHOICES_KM = [1, 2, 3, 5] as const;
export const PLAN_DEBOUNCE_MS = 250;
export const PLAN_DELAY_MS = 30;

/** The corridor follows every fifth sample of the route and its last one. */
export function corridorShape(samples: { lat: number; lon: number }[], bufferKm: number): OfflineAreaShape {
    const points = samples
        .filter((_, i) => i % 5 === 0 || i === samples.length - 1)
        .map(({ lat, lon }) => ({ lat, lon }));
    return { points, bufferKm };
}

/** The message key of a saved area's layer badge, or undefined when the layer shows its own label. */
export function layerBadgeKey(id: string): 'layer_terrain' | 'layer_basemap' | 'layer_hillshade' | undefined {
    const lower = id.toLowerCase();
    if (lower === 'terrain' || lower.includes('mapterhorn') || lower.includes('dem')) return 'layer_terrain';
    if (lower.includes('openmaptiles') || lower.includes('openfreemap') || lower === 'planet') return 'layer_basemap';
    if (lower.includes('shaded') || lower.includes('hillshade')) return 'layer_hillshade';
    return undefined;
}

/** Local dates of today and tomorrow as YYYY-MM-DD. */
export function todayAndTomorrow(now = new Date()): string[] {
    const day = (offset: number) => {
        const d = new Date(now.getFullYear(), now.getMonth(), now.getDate() + offset);
        return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
    };
    return [day(0), day(1)];
}

/** The area record a new download starts from. */
export function newOfflineArea(
    fields: Pick<OfflineArea, 'name' | 'bounds' | 'maxZoom' | 'layers' | 'region'>,
    minZoom: number,
): OfflineArea {
    const area: OfflineArea = {
        id: crypto.randomUUID(),
        minZoom,
        tiles: 0,
        bytes: 0,
        created: Date.now(),
        complete: false,
        ...fields,
    };
    if (area.region === undefined) delete area.region;
    return area;
}
