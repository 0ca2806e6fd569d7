// A sprite sheet with one icon ("dot"), at both pixel ratios.
import { encodePng } from '../generators/images.js';

/** @param {number} ratio */
function sheet(ratio) {
    const size = 16 * ratio;
    const rgba = new Uint8Array(size * size * 4);
    const r = size / 2;
    for (let y = 0; y < size; y++) {
        for (let x = 0; x < size; x++) {
            if ((x - r + 0.5) ** 2 + (y - r + 0.5) ** 2 <= (r - 1) ** 2)
                rgba.set([30, 90, 200, 255], (y * size + x) * 4);
        }
    }
    return {
        png: encodePng(rgba, size, size),
        json: { dot: { x: 0, y: 0, width: size, height: size, pixelRatio: ratio } },
    };
}

/** @type {import('../index.js').Handler} */
export default {
    prefix: '/sprites',
    handle({ path }) {
        const m = /^\/[\w-]+(@2x)?\.(json|png)$/.exec(path);
        if (!m) return undefined;
        const s = sheet(m[1] ? 2 : 1);
        return m[2] === 'json'
            ? { type: 'application/json', body: JSON.stringify(s.json) }
            : { type: 'image/png', body: s.png };
    },
};
