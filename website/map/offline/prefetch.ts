// Tile addresses of a map's sources over a box.
import { boxTiles, fillTemplate, type Bounds, type TileScheme } from './tiling';

/** What the collection needs of a map: the style's source ids in order and the live source objects. */
export interface TileSourceMap {
    getStyle(): { sources?: Record<string, unknown> } | undefined;
    getSource(id: string): unknown;
}

interface TiledSource {
    type: string;
    tiles: string[];
    minzoom?: number;
    maxzoom?: number;
    scheme?: TileScheme;
}

const TILED_TYPES = new Set(['raster', 'vector', 'raster-dem']);

function tiledSource(source: unknown): TiledSource | undefined {
    const s = source as Partial<TiledSource> | undefined;
    if (!s || !Array.isArray(s.tiles) || s.tiles.length === 0 || !TILED_TYPES.has(s.type ?? '')) return undefined;
    return s as TiledSource;
}

export function collectTileUrls(
    map: TileSourceMap,
    bbox: Bounds,
    minZoom = 8,
    maxZoom = 15,
    cap = 6000,
): { urls: string[]; total: number; sources: string[] } {
    const urls: string[] = [];
    const sources: string[] = [];
    let total = 0;
    for (const id of Object.keys(map.getStyle()?.sources ?? {})) {
        const source = tiledSource(map.getSource(id));
        if (!source) continue;
        sources.push(id);
        const template = source.tiles[0];
        const from = Math.max(minZoom, source.minzoom ?? 0);
        const to = Math.min(maxZoom, source.maxzoom ?? 22);
        for (let z = from; z <= to; z++) {
            for (const [x, y] of boxTiles(bbox, z)) {
                total++;
                if (urls.length < cap) urls.push(fillTemplate(template, z, x, y, source.scheme));
            }
        }
    }
    return { urls, total, sources };
}
