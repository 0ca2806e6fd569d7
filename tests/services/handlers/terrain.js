// Terrarium terrain tiles (WebP and PNG) and their tile description.
import { terrainTile, TILE_SIZE } from '../generators/terrain.js';

const TILE = /^\/(\d+)\/(\d+)\/(\d+)\.(webp|png)$/;

/** @type {import('../index.js').Handler} */
export default {
    prefix: '/terrain',
    async handle({ path, origin }) {
        if (path === '/tilejson.json') {
            return {
                type: 'application/json',
                body: JSON.stringify({
                    tilejson: '2.2.0',
                    name: 'fixture terrain',
                    tiles: [`${origin}/terrain/{z}/{x}/{y}.webp`],
                    tileSize: TILE_SIZE,
                    encoding: 'terrarium',
                    minzoom: 0,
                    maxzoom: 15,
                    attribution: '© fixture terrain',
                }),
            };
        }
        const m = TILE.exec(path);
        if (!m) return undefined;
        const [z, x, y] = m.slice(1, 4).map(Number);
        if (x >= 2 ** z || y >= 2 ** z) return undefined;
        return { type: `image/${m[4]}`, body: await terrainTile(z, x, y, /** @type {'png' | 'webp'} */ (m[4])) };
    },
};
