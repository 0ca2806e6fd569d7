// The street-level imagery service's graph API for the images of the coverage fixture (handlers/mapillary.js):
// image records by id, the images of a sequence, the (empty) image tiles and areas, and a small picture per
// image. Requests without the OAuth token header are refused as the service does.
import { encodePng } from '../generators/images.js';
import { IMAGES_PER_TILE, imageId, imageOf } from './mapillary.js';

const WIDTH = 64;
const HEIGHT = 48;
/** @type {Uint8Array | undefined} */
let picture;

/** A sky-over-road picture, the same for every image. */
function thumbnail() {
    if (!picture) {
        const rgba = new Uint8Array(WIDTH * HEIGHT * 4);
        for (let y = 0; y < HEIGHT; y++) {
            for (let x = 0; x < WIDTH; x++)
                rgba.set(y < HEIGHT / 2 ? [135, 190, 235, 255] : [90, 140, 70, 255], (y * WIDTH + x) * 4);
        }
        picture = encodePng(rgba, WIDTH, HEIGHT);
    }
    return picture;
}

/** @param {NonNullable<ReturnType<typeof imageOf>>} image @param {string} origin */
function imageRecord(image, origin) {
    const point = { type: 'Point', coordinates: [image.lng, image.lat] };
    return {
        id: image.id,
        computed_geometry: point,
        geometry: point,
        sequence: image.sequenceId,
        altitude: 500,
        atomic_scale: 1,
        camera_parameters: [0.8, 0, 0],
        camera_type: 'perspective',
        captured_at: Date.UTC(2024, 5, 1) + image.index * 1000,
        compass_angle: 90,
        computed_altitude: 500,
        computed_compass_angle: 90,
        creator: { id: '1', username: 'fixture' },
        exif_orientation: 1,
        height: HEIGHT,
        width: WIDTH,
        merge_cc: null,
        quality_score: 1,
        thumb_1024_url: `${origin}/mapillary-graph/thumb/${image.id}.png`,
        thumb_2048_url: `${origin}/mapillary-graph/thumb/${image.id}.png`,
    };
}

const json = (/** @type {unknown} */ body, status = 200) => ({
    status,
    type: 'application/json',
    body: JSON.stringify(body),
});

/** @type {import('../index.js').Handler} */
export default {
    prefix: '/mapillary-graph',
    handle({ path, url, headers, origin }) {
        if (/^\/thumb\/\d+\.png$/.test(path)) return { type: 'image/png', body: thumbnail() };
        if (!String(headers.authorization ?? '').startsWith('OAuth ')) {
            return json({ error: { message: 'Invalid OAuth access token', type: 'OAuthException', code: 190 } }, 401);
        }
        if (path === '/images' && url.searchParams.has('image_ids')) {
            const images = (url.searchParams.get('image_ids') ?? '').split(',').map(imageOf);
            return json({ data: images.flatMap((image) => (image ? [imageRecord(image, origin)] : [])) });
        }
        if (path === '/images' && url.searchParams.has('s2')) return json({ data: [] });
        if (path === '/image_ids') {
            const match = /^fixture-14-(\d+)-(\d+)$/.exec(url.searchParams.get('sequence_id') ?? '');
            if (!match) return json({ data: [] });
            const [x, y] = match.slice(1).map(Number);
            return json({
                data: Array.from({ length: IMAGES_PER_TILE }, (_, index) => ({ id: String(imageId(x, y, index)) })),
            });
        }
        if (/^\/\d+\/tiles$/.test(path)) return json({ data: [] });
        return undefined;
    },
};
