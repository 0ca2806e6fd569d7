// Coverage tiles of the street-level imagery service: Mapbox Vector Tiles with the layers "sequence"
// (lines of image sequences, every zoom from 6) and "image" (the images on them, zoom 14 only), as the
// service serves them. Every tile holds one west-east sequence across its middle with five images on it;
// ids are derived from the tile, so a test can tell which image it hovers. Without a token: 401.
import { encodeVectorTile } from '../generators/mvt.js';

const TILE = /^\/mly1_computed_public\/2\/(\d+)\/(\d+)\/(\d+)$/;
const EXTENT = 4096;
export const IMAGES_PER_TILE = 5;
const CAPTURED_AT = Date.UTC(2024, 5, 1);

/** Id of the image `index` (0-4, west to east) of a zoom-14 tile. @param {number} x @param {number} y @param {number} index */
export function imageId(x, y, index) {
    return (x * 16384 + y) * 8 + index + 1;
}

/** The zoom-14 tile and place of an image id, or none for an id this server never gave. @param {string} id */
export function imageOf(id) {
    const n = Number(id);
    if (!Number.isSafeInteger(n) || n <= 0) return undefined;
    const index = (n - 1) % 8;
    const tile = (n - 1 - index) / 8;
    const x = Math.floor(tile / 16384);
    const y = tile % 16384;
    if (index >= IMAGES_PER_TILE || x >= 16384) return undefined;
    const size = 2 ** 14;
    const lng = ((x + (index + 1) / (IMAGES_PER_TILE + 1)) / size) * 360 - 180;
    const lat = (Math.atan(Math.sinh(Math.PI * (1 - (2 * (y + 0.5)) / size))) * 180) / Math.PI;
    return { id: String(n), x, y, index, lng, lat, sequenceId: `fixture-14-${x}-${y}` };
}

/** @param {number} z @param {number} x @param {number} y */
export function coverageTile(z, x, y) {
    const sequenceId = `fixture-${z}-${x}-${y}`;
    const middle = EXTENT / 2;
    /** @type {Parameters<typeof encodeVectorTile>[0]} */
    const layers = [
        {
            name: 'sequence',
            features: [
                {
                    type: 'LineString',
                    parts: [
                        [
                            [0, middle],
                            [EXTENT, middle],
                        ],
                    ],
                    properties: {
                        id: sequenceId,
                        image_id: imageId(x, y, 0),
                        captured_at: CAPTURED_AT,
                        creator_id: 1,
                        is_pano: false,
                    },
                },
            ],
        },
    ];
    if (z === 14) {
        layers.push({
            name: 'image',
            features: Array.from({ length: IMAGES_PER_TILE }, (_, index) => ({
                type: 'Point',
                parts: [[[Math.round(((index + 1) * EXTENT) / (IMAGES_PER_TILE + 1)), middle]]],
                properties: {
                    id: imageId(x, y, index),
                    sequence_id: sequenceId,
                    captured_at: CAPTURED_AT + index * 1000,
                    compass_angle: 90,
                    creator_id: 1,
                    is_pano: false,
                },
            })),
        });
    }
    return encodeVectorTile(layers, EXTENT);
}

/** @type {import('../index.js').Handler} */
export default {
    prefix: '/maps/vtp',
    handle({ path, url }) {
        const tile = TILE.exec(path);
        if (!tile) return undefined;
        if (!url.searchParams.get('access_token')) {
            return {
                status: 401,
                type: 'application/json',
                body: JSON.stringify({ error: { message: 'Invalid OAuth access token', code: 190 } }),
            };
        }
        const [z, x, y] = tile.slice(1).map(Number);
        if (z < 6 || z > 14) return { status: 204 };
        return { type: 'application/x-protobuf', body: coverageTile(z, x, y) };
    },
};
