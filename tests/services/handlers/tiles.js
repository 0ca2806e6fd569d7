// Raster and vector map tiles and their tile descriptions.
import { encodePng } from '../generators/images.js';
import { encodeVectorTile } from '../generators/mvt.js';

const RASTER = /^\/(raster|overlay)\/(\d+)\/(\d+)\/(\d+)\.png$/;
const VECTOR = /^\/vector\/(\d+)\/(\d+)\/(\d+)\.pbf$/;
const SIZE = 256;

/** A pale tile with a dark frame, tinted by zoom level so tiles are told apart in screenshots. @param {number} z */
export function basemapPixels(z) {
    const rgba = new Uint8Array(SIZE * SIZE * 4);
    const tint = [
        [225, 236, 215],
        [215, 228, 240],
        [240, 230, 210],
    ][z % 3];
    for (let y = 0; y < SIZE; y++) {
        for (let x = 0; x < SIZE; x++) {
            const o = (y * SIZE + x) * 4;
            const frame = x < 2 || y < 2;
            rgba.set(frame ? [90, 90, 90, 255] : [...tint, 255], o);
        }
    }
    return rgba;
}

/** A transparent tile with one red diagonal band: an overlay drawn over the basemap. */
export function overlayPixels() {
    const rgba = new Uint8Array(SIZE * SIZE * 4);
    for (let y = 0; y < SIZE; y++) {
        for (let x = 0; x < SIZE; x++) if (Math.abs(x - y) < 12) rgba.set([220, 20, 60, 255], (y * SIZE + x) * 4);
    }
    return rgba;
}

/** @type {Map<string, Uint8Array>} */
const pngs = new Map();
/** @param {string} kind @param {number} z @returns {Uint8Array} */
function png(kind, z) {
    const key = `${kind}/${z % 3}`;
    if (!pngs.has(key)) pngs.set(key, encodePng(kind === 'raster' ? basemapPixels(z) : overlayPixels(), SIZE, SIZE));
    return /** @type {Uint8Array} */ (pngs.get(key));
}

function vectorTile() {
    const E = 4096;
    return encodeVectorTile([
        {
            name: 'land',
            features: [
                {
                    type: 'Polygon',
                    parts: [
                        [
                            [-64, -64],
                            [E + 64, -64],
                            [E + 64, E + 64],
                            [-64, E + 64],
                            [-64, -64],
                        ],
                    ],
                    properties: { class: 'grass' },
                },
            ],
        },
        {
            name: 'roads',
            features: [
                {
                    type: 'LineString',
                    parts: [
                        [
                            [0, E / 2],
                            [E, E / 2],
                        ],
                    ],
                    properties: { class: 'primary' },
                },
            ],
        },
        {
            name: 'places',
            features: [
                { type: 'Point', parts: [[[E / 2, E / 2]]], properties: { name: 'Centre', 'name:en': 'Centre' } },
            ],
        },
    ]);
}

/** A credit line with markup that must never run in the page, for the "credits" source document. */
export const HOSTILE_CREDIT =
    '<a href="https://credits.example/" onclick="window.creditRan=1">© credits</a><img src=x onerror="window.creditRan=1">';

/** @param {string} origin @param {string} kind @param {string} tile */
function tileJson(origin, kind, tile, attribution = '© fixture tiles') {
    return {
        type: 'application/json',
        body: JSON.stringify({
            tilejson: '2.2.0',
            name: `fixture ${kind}`,
            tiles: [`${origin}/tiles/${tile}`],
            minzoom: 0,
            maxzoom: 14,
            attribution,
        }),
    };
}

/** @type {import('../index.js').Handler} */
export default {
    prefix: '/tiles',
    handle({ path, origin }) {
        if (path === '/raster.json') return tileJson(origin, 'raster', 'raster/{z}/{x}/{y}.png');
        if (path === '/vector.json') return tileJson(origin, 'vector', 'vector/{z}/{x}/{y}.pbf');
        if (path === '/credits.json') return tileJson(origin, 'credits', 'raster/{z}/{x}/{y}.png', HOSTILE_CREDIT);
        const raster = RASTER.exec(path);
        if (raster) return { type: 'image/png', body: png(raster[1], Number(raster[2])) };
        if (VECTOR.test(path)) return { type: 'application/x-protobuf', body: vectorTile() };
        return undefined;
    },
};
