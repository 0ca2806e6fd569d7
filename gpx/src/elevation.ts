import { coordinatesOf, lonLatToTileFraction, type Located } from './geo';

/** Decoded tile pixels: RGBA, row by row. */
export interface TileImage {
    width: number;
    height: number;
    data: ArrayLike<number>;
}

/**
 * Where terrain tiles come from. The application gives its tile address, its offline-first fetch and the
 * platform's image decoder (without colour conversion or premultiplied alpha, which would change the heights);
 * tests give tiles of their own.
 */
export interface TerrainTileSource<Data = unknown> {
    /** Tile address template with "{z}", "{x}" and "{y}". */
    url: string;
    /** The tile's bytes, or nothing when there is none. May throw. */
    fetchTile(url: string): Promise<Data | null | undefined>;
    /** Pixels of the tile image. May throw when the bytes are not an image. */
    decode(data: Data): Promise<TileImage>;
}

let defaultSource: TerrainTileSource<any> | undefined;

/** Sets where `getElevation` reads terrain tiles; none turns elevation look-ups off. */
export function setTerrainTileSource(source: TerrainTileSource<any> | undefined): void {
    defaultSource = source;
}

/** Terrarium encoding: R × 256 + G + B / 256 − 32768 metres. */
export function terrariumElevation(r: number, g: number, b: number): number {
    return r * 256 + g + b / 256 - 32768;
}

function isEmpty(data: unknown): boolean {
    if (data === null || data === undefined) return true;
    const sized = data as { byteLength?: number; size?: number };
    return sized.byteLength === 0 || sized.size === 0;
}

async function loadTile<D>(source: TerrainTileSource<D>, url: string, size: number): Promise<TileImage | undefined> {
    try {
        const data = await source.fetchTile(url);
        if (isEmpty(data)) return undefined;
        const image = await source.decode(data as D);
        // A tile of another size would be read at the wrong pixels or past its end.
        if (image.width !== size || image.height !== size || image.data.length < size * size * 4) return undefined;
        return image;
    } catch {
        return undefined;
    }
}

function sample(image: TileImage, size: number, px: number, py: number): number {
    const i = Math.min(size - 1, Math.max(0, Math.floor(px)));
    const j = Math.min(size - 1, Math.max(0, Math.floor(py)));
    const fx = px - i;
    const fy = py - j;
    const i1 = i + 1 === size ? i : i + 1;
    const j1 = j + 1 === size ? j : j + 1;
    const e = (x: number, y: number) => {
        const o = (y * size + x) * 4;
        return terrariumElevation(image.data[o], image.data[o + 1], image.data[o + 2]);
    };
    return e(i, j) * (1 - fx) * (1 - fy) + e(i, j1) * (1 - fx) * fy + e(i1, j) * fx * (1 - fy) + e(i1, j1) * fx * fy;
}

/**
 * Elevations in metres from terrarium terrain tiles, one per input in input order. An input whose tile
 * cannot be had is unknown (undefined), never 0 m: the caller decides what to keep.
 */
export async function getElevation(
    points: readonly Located[],
    zoom = 12,
    tileSize = 512,
    source: TerrainTileSource<any> | undefined = defaultSource,
): Promise<(number | undefined)[]> {
    const positions = points.map((p) => {
        const { lat, lon } = coordinatesOf(p);
        if (!Number.isFinite(lat) || !Number.isFinite(lon)) return undefined;
        const [x, y] = lonLatToTileFraction(lon, lat, zoom);
        const tx = Math.floor(x);
        const ty = Math.floor(y);
        if (ty < 0 || ty >= 2 ** zoom) return undefined;
        return { x, y, tx, ty, key: `${tx}/${ty}` };
    });
    if (!source) return positions.map(() => undefined);

    const tiles = new Map<string, Promise<TileImage | undefined>>();
    for (const pos of positions) {
        if (!pos || tiles.has(pos.key)) continue;
        const url = source.url
            .replaceAll('{z}', String(zoom))
            .replaceAll('{x}', String(pos.tx))
            .replaceAll('{y}', String(pos.ty));
        tiles.set(pos.key, loadTile(source, url, tileSize));
    }
    const loaded = new Map<string, TileImage | undefined>();
    await Promise.all([...tiles].map(async ([key, tile]) => loaded.set(key, await tile)));

    return positions.map((pos) => {
        const image = pos && loaded.get(pos.key);
        if (!pos || !image) return undefined;
        return sample(image, tileSize, tileSize * (pos.x - pos.tx), tileSize * (pos.y - pos.ty));
    });
}
