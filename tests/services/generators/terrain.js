// Terrarium terrain tiles generated from a height function: a corrugated landscape of north-south
// ridges whose flanks have fixed slopes, band after band eastwards, so tests know every slope.
import { encodePng, encodeWebp } from './images.js';

export const TILE_SIZE = 512;
const EARTH_CIRCUMFERENCE = 40_075_016.686;
/** Width of one ridge (up one flank, down the other) in ground metres. */
export const BAND_WIDTH_M = 1200;
/** Flank slope of each band in degrees, repeating eastwards from longitude 0. */
export const BAND_SLOPES = [15, 27, 32, 37, 42, 50];
export const BASE_ELEVATION = 1000;

/** Ground metres east of longitude 0 along the parallel. @param {number} lon @param {number} lat */
function eastMetres(lon, lat) {
    return (lon / 360) * EARTH_CIRCUMFERENCE * Math.cos((lat * Math.PI) / 180);
}

/** The band (and so the flank slope) under a point. @param {number} lon @param {number} lat */
export function bandAt(lon, lat) {
    const u = eastMetres(lon, lat);
    const band = Math.floor(u / BAND_WIDTH_M);
    return {
        band,
        slope: BAND_SLOPES[((band % BAND_SLOPES.length) + BAND_SLOPES.length) % BAND_SLOPES.length],
        offset: u - band * BAND_WIDTH_M,
    };
}

/**
 * Height in metres: each band rises from its west edge to its middle and falls to its east edge.
 * @param {number} lon @param {number} lat
 */
export function height(lon, lat) {
    const { slope, offset } = bandAt(lon, lat);
    const half = BAND_WIDTH_M / 2;
    const rise = offset <= half ? offset : BAND_WIDTH_M - offset;
    return BASE_ELEVATION + rise * Math.tan((slope * Math.PI) / 180);
}

/** @param {number} x @param {number} z */
export function tileLon(x, z) {
    return (x / 2 ** z) * 360 - 180;
}

/** @param {number} y @param {number} z */
export function tileLat(y, z) {
    return (Math.atan(Math.sinh(Math.PI * (1 - (2 * y) / 2 ** z))) * 180) / Math.PI;
}

/**
 * RGBA pixels of the terrarium tile z/x/y (pixel centres sampled).
 * @param {number} z @param {number} x @param {number} y
 */
export function terrariumPixels(z, x, y, heightFn = height) {
    const rgba = new Uint8Array(TILE_SIZE * TILE_SIZE * 4);
    for (let py = 0; py < TILE_SIZE; py++) {
        const lat = tileLat(y + (py + 0.5) / TILE_SIZE, z);
        for (let px = 0; px < TILE_SIZE; px++) {
            const lon = tileLon(x + (px + 0.5) / TILE_SIZE, z);
            const v = Math.min(Math.max(heightFn(lon, lat) + 32768, 0), 65535.99);
            const o = (py * TILE_SIZE + px) * 4;
            rgba[o] = Math.floor(v / 256);
            rgba[o + 1] = Math.floor(v) % 256;
            rgba[o + 2] = Math.floor((v - Math.floor(v)) * 256);
            rgba[o + 3] = 255;
        }
    }
    return rgba;
}

/** @type {Map<string, Promise<Uint8Array>>} */
const cache = new Map();

/**
 * The encoded tile, generated once per run.
 * @param {number} z @param {number} x @param {number} y @param {'png' | 'webp'} format
 * @returns {Promise<Uint8Array>}
 */
export function terrainTile(z, x, y, format) {
    const key = `${format}/${z}/${x}/${y}`;
    if (!cache.has(key)) {
        const rgba = terrariumPixels(z, x, y);
        cache.set(
            key,
            Promise.resolve(
                format === 'png' ? encodePng(rgba, TILE_SIZE, TILE_SIZE) : encodeWebp(rgba, TILE_SIZE, TILE_SIZE),
            ),
        );
    }
    return /** @type {Promise<Uint8Array>} */ (cache.get(key));
}

// As a script: writes tiles to a folder, e.g. `node terrain.js out 12 2059 1513 webp`.
if (import.meta.url === `file://${process.argv[1]}`) {
    const [out, z, x, y, format = 'webp'] = process.argv.slice(2);
    if (format !== 'png' && format !== 'webp') throw new Error(`format ${format}: png or webp`);
    const { mkdir, writeFile } = await import('node:fs/promises');
    const dir = `${out}/${z}/${x}`;
    await mkdir(dir, { recursive: true });
    await writeFile(`${dir}/${y}.${format}`, await terrainTile(Number(z), Number(x), Number(y), format));
    console.log(`${dir}/${y}.${format}`);
}
