// Glyph ranges in the renderer's protobuf format: a font stack that carries no glyphs, so the
// renderer draws the characters itself.

/** @param {string} name @param {string} range */
function encodeGlyphRange(name, range) {
    /** @type {number[]} */
    const out = [];
    /** @param {number} field @param {string} text */
    const str = (field, text) => {
        const bytes = [...Buffer.from(text, 'utf8')];
        out.push((field << 3) | 2, bytes.length, ...bytes);
    };
    str(1, name);
    str(2, range);
    return Uint8Array.from([(1 << 3) | 2, out.length, ...out]);
}

/** @type {import('../index.js').Handler} */
export default {
    prefix: '/fonts',
    handle({ path }) {
        const m = /^\/([^/]+)\/(\d+-\d+)\.pbf$/.exec(path);
        if (!m) return undefined;
        return { type: 'application/x-protobuf', body: encodeGlyphRange(decodeURIComponent(m[1]).split(',')[0], m[2]) };
    },
};
