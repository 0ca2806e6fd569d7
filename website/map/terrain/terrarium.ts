// Terrarium-encoded terrain tiles: web-mercator arithmetic, decoding to elevation grids, and slope by
// Horn's method. Tiles come through the offline store first, so terrain works wherever it was saved.
import { fetchTileOfflineFirst } from '../offline/fetch';
import { fillTemplate } from '../offline/tiling';
import { terrainTilesUrl } from '../../settings/build';

export const TERRAIN_TILE_SIZE = 512;
export const EARTH_CIRCUMFERENCE = 40_075_016.686;

/** Metres row by row from the north-west corner, TERRAIN_TILE_SIZE² values. */
export type ElevationGrid = Float32Array;

export interface SlopeClass {
    min: number;
    color: string;
    label: string;
}

/** Ascending; a class covers slopes from its `min` up to the next class's `min`. */
export const slopeClasses: SlopeClass[] = [
    { min: 25, color: '#bef264', label: '25–30°' },
    { min: 30, color: '#facc15', label: '30–35°' },
    { min: 35, color: '#f97316', label: '35–40°' },
    { min: 40, color: '#dc2626', label: '40–45°' },
    { min: 45, color: '#9333ea', label: '≥ 45°' },
];

// Slopes are computed in floating point: a slope of exactly 30° may come out as 29.999999999999996.
const CLASS_TOLERANCE = 1e-9;

/** Index in `slopeClasses` of the last class whose `min` is at most the slope; -1 below the first. */
export function slopeClassIndex(slope: number): number {
    let k = -1;
    while (k + 1 < slopeClasses.length && slopeClasses[k + 1].min <= slope + CLASS_TOLERANCE) k++;
    return k;
}

export function slopeClassOf(slope: number): SlopeClass | undefined {
    return slopeClasses[slopeClassIndex(slope)];
}

/** Fractional tile position of a point at zoom z. */
export function tilePosition(lon: number, lat: number, z: number): { x: number; y: number } {
    const phi = (lat * Math.PI) / 180;
    const n = 2 ** z;
    return {
        x: ((lon + 180) / 360) * n,
        y: ((1 - Math.log(Math.tan(phi) + 1 / Math.cos(phi)) / Math.PI) / 2) * n,
    };
}

/** Ground size in metres of one terrain pixel at a latitude and zoom. */
export function pixelGroundSize(lat: number, z: number): number {
    return (EARTH_CIRCUMFERENCE * Math.cos((lat * Math.PI) / 180)) / (TERRAIN_TILE_SIZE * 2 ** z);
}

/** Latitude in degrees of the middle of tile row y at zoom z. */
export function tileRowMiddleLatitude(y: number, z: number): number {
    return (Math.atan(Math.sinh(Math.PI * (1 - (2 * (y + 0.5)) / 2 ** z))) * 180) / Math.PI;
}

/**
 * Slope and aspect in degrees from a 3 × 3 neighbourhood (a b c / d e f / g h i, rows north to south)
 * and the ground size s of a pixel. Aspect is the compass direction the slope faces.
 */
export function hornSlopeAspect(
    a: number,
    b: number,
    c: number,
    d: number,
    f: number,
    g: number,
    h: number,
    i: number,
    s: number,
): { slope: number; aspect: number } {
    const dzdx = (c + 2 * f + i - (a + 2 * d + g)) / (8 * s);
    const dzdy = (a + 2 * b + c - (g + 2 * h + i)) / (8 * s);
    const slope = (Math.atan(Math.sqrt(dzdx * dzdx + dzdy * dzdy)) * 180) / Math.PI;
    const aspect = ((Math.atan2(-dzdx, -dzdy) * 180) / Math.PI + 360) % 360;
    return { slope, aspect };
}

/** Elevations of terrarium pixels: R × 256 + G + B / 256 − 32768. */
export function terrariumElevations(
    rgba: ArrayLike<number>,
    pixels = TERRAIN_TILE_SIZE * TERRAIN_TILE_SIZE,
): ElevationGrid {
    const grid = new Float32Array(pixels);
    for (let p = 0, o = 0; p < pixels; p++, o += 4) {
        grid[p] = rgba[o] * 256 + rgba[o + 1] + rgba[o + 2] / 256 - 32768;
    }
    return grid;
}

/** Decodes image bytes to RGBA pixels of TERRAIN_TILE_SIZE². */
export type ImageDecoder = (bytes: ArrayBuffer) => Promise<ArrayLike<number>>;

/** The platform's decoder: an image bitmap drawn on an off-screen canvas prepared for frequent reads. */
export const decodeImagePixels: ImageDecoder = async (bytes) => {
    const bitmap = await createImageBitmap(new Blob([bytes]), {
        premultiplyAlpha: 'none',
        colorSpaceConversion: 'none',
    });
    try {
        const canvas = new OffscreenCanvas(TERRAIN_TILE_SIZE, TERRAIN_TILE_SIZE);
        const context = canvas.getContext('2d', { willReadFrequently: true });
        if (!context) throw new Error('No 2D canvas for terrain tiles');
        context.drawImage(bitmap, 0, 0, TERRAIN_TILE_SIZE, TERRAIN_TILE_SIZE);
        return context.getImageData(0, 0, TERRAIN_TILE_SIZE, TERRAIN_TILE_SIZE).data;
    } finally {
        bitmap.close();
    }
};

export interface TerrainSource {
    template: string;
    decode: ImageDecoder;
}

const defaultSource: TerrainSource = { template: terrainTilesUrl, decode: decodeImagePixels };

/**
 * The elevation grid of a terrain tile, or undefined when the tile is neither stored nor delivered.
 * A network failure (offline and not stored) or an undecodable image rejects.
 */
export async function decodeTerrainTile(
    z: number,
    x: number,
    y: number,
    signal?: AbortSignal,
    source: TerrainSource = defaultSource,
): Promise<ElevationGrid | undefined> {
    const bytes = await fetchTileOfflineFirst(fillTemplate(source.template, z, x, y), signal);
    if (!bytes) return undefined;
    return terrariumElevations(await source.decode(bytes));
}
