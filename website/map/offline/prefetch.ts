// Tile addresses of a map's sources over a box, and a small parallel prefetch of addresses.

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
}

const TILED_TYPES = new Set(['raster', 'vector', 'raster-dem']);

function tiledSource(source: unknown): TiledSource | undefined {
    const s = source as Partial<TiledSource> | undefined;
    if (!s || !Array.isArray(s.tiles) || s.tiles.length === 0 || !TILED_TYPES.has(s.type ?? '')) return undefined;
    return s as TiledSource;
}

export function lonToTileX(lon: number, z: number): number {
    return Math.floor(((lon + 180) / 360) * 2 ** z);
}

export function latToTileY(lat: number, z: number): number {
    const phi = (lat * Math.PI) / 180;
    return Math.floor(((1 - Math.log(Math.tan(phi) + 1 / Math.cos(phi)) / Math.PI) / 2) * 2 ** z);
}

export function fillTemplate(template: string, z: number, x: number, y: number): string {
    return template
        .replaceAll('{z}', String(z))
        .replaceAll('{x}', String(x))
        .replaceAll('{-y}', String(2 ** z - 1 - y))
        .replaceAll('{y}', String(y));
}

function clampTile(value: number, z: number): number {
    return Math.min(Math.max(value, 0), 2 ** z - 1);
}

export function collectTileUrls(
    map: TileSourceMap,
    bbox: [number, number, number, number],
    minZoom = 8,
    maxZoom = 15,
    cap = 6000,
): { urls: string[]; total: number } {
    const [west, south, east, north] = bbox;
    const urls: string[] = [];
    let total = 0;
    for (const id of Object.keys(map.getStyle()?.sources ?? {})) {
        const source = tiledSource(map.getSource(id));
        if (!source) continue;
        const template = source.tiles[0];
        const from = Math.max(minZoom, source.minzoom ?? 0);
        const to = Math.min(maxZoom, source.maxzoom ?? 22);
        for (let z = from; z <= to; z++) {
            // Clamped so that a box touching ±180° or the poles stays within the zoom level's tiles.
            const x0 = clampTile(lonToTileX(west, z), z);
            const x1 = clampTile(lonToTileX(east, z), z);
            const y0 = clampTile(latToTileY(north, z), z);
            const y1 = clampTile(latToTileY(south, z), z);
            for (let x = x0; x <= x1; x++) {
                for (let y = y0; y <= y1; y++) {
                    total++;
                    if (urls.length < cap) urls.push(fillTemplate(template, z, x, y));
                }
            }
        }
    }
    return { urls, total };
}

const PREFETCH_WORKERS = 6;

/** Requests every address (6 at a time, in order); failures are ignored; replies reach only the browser's cache. */
export async function prefetchUrls(urls: string[], onProgress: (count: number) => void): Promise<void> {
    let next = 0;
    let finished = 0;
    const worker = async () => {
        while (next < urls.length) {
            const url = urls[next++];
            try {
                const response = await fetch(url, { mode: 'cors' });
                await response.arrayBuffer();
            } catch {
                // a tile that cannot be fetched now is simply not prefetched
            }
            onProgress(++finished);
        }
    };
    await Promise.all(Array.from({ length: Math.min(PREFETCH_WORKERS, urls.length) }, worker));
}
