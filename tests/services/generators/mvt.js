// A minimal Mapbox Vector Tile encoder for generated vector tiles (layers of polygons, lines and points).

/** @typedef {number[]} Bytes */

/** A non-negative integer below 2^53 as a protobuf varint. @param {Bytes} out @param {number} value */
function varint(out, value) {
    let v = value;
    while (v >= 0x80) {
        out.push((v % 0x80) | 0x80);
        v = Math.floor(v / 0x80);
    }
    out.push(v);
}

const zigzag = (/** @type {number} */ n) => ((n << 1) ^ (n >> 31)) >>> 0;

/** @param {Bytes} out @param {number} field @param {number} wire */
function key(out, field, wire) {
    varint(out, (field << 3) | wire);
}

/** @param {Bytes} out @param {number} field @param {Iterable<number> & { length: number }} bytes */
function bytesField(out, field, bytes) {
    key(out, field, 2);
    varint(out, bytes.length);
    for (const b of bytes) out.push(b);
}

/** @param {Bytes} out @param {number} field @param {string} text */
function stringField(out, field, text) {
    bytesField(out, field, [...Buffer.from(text, 'utf8')]);
}

/** @param {number[]} values */
function packed(values) {
    /** @type {Bytes} */
    const out = [];
    for (const v of values) varint(out, v);
    return out;
}

const command = (/** @type {number} */ id, /** @type {number} */ count) => (id & 7) | (count << 3);

/** Geometry commands of rings or lines given as lists of [x, y] in tile units. @param {number} type @param {number[][][]} parts */
function geometry(type, parts) {
    /** @type {number[]} */
    const out = [];
    let cx = 0;
    let cy = 0;
    for (const part of parts) {
        const points = part;
        out.push(command(1, 1), zigzag(points[0][0] - cx), zigzag(points[0][1] - cy));
        [cx, cy] = points[0];
        const rest = type === 3 ? points.slice(1) : points.slice(1);
        if (rest.length > 0) {
            out.push(command(2, rest.length));
            for (const [x, y] of rest) {
                out.push(zigzag(x - cx), zigzag(y - cy));
                cx = x;
                cy = y;
            }
        }
        if (type === 3) out.push(command(7, 1));
    }
    return out;
}

/** A feature property value: text, a whole number (unsigned or signed), a fraction (double) or a boolean. @param {string | number | boolean} v */
function valueMessage(v) {
    /** @type {Bytes} */
    const out = [];
    if (typeof v === 'string') {
        stringField(out, 1, v);
    } else if (typeof v === 'boolean') {
        key(out, 7, 0);
        varint(out, v ? 1 : 0);
    } else if (Number.isInteger(v) && v >= 0) {
        key(out, 5, 0);
        varint(out, v);
    } else if (Number.isInteger(v)) {
        key(out, 6, 0);
        varint(out, -2 * v - 1);
    } else {
        key(out, 3, 1);
        const bytes = Buffer.alloc(8);
        bytes.writeDoubleLE(v);
        out.push(...bytes);
    }
    return out;
}

const GEOM_TYPES = { Point: 1, LineString: 2, Polygon: 3 };

/**
 * @param {{ name: string, features: { type: 'Point' | 'LineString' | 'Polygon', parts: number[][][], properties?: Record<string, string | number | boolean> }[] }[]} layers
 * @returns {Uint8Array}
 */
export function encodeVectorTile(layers, extent = 4096) {
    /** @type {Bytes} */
    const tile = [];
    for (const layer of layers) {
        /** @type {Bytes} */
        const out = [];
        varint(out, (15 << 3) | 0);
        varint(out, 2);
        stringField(out, 1, layer.name);
        /** @type {string[]} */
        const keys = [];
        /** @type {(string | number | boolean)[]} */
        const values = [];
        for (const feature of layer.features) {
            const tags = [];
            for (const [k, v] of Object.entries(feature.properties ?? {})) {
                if (!keys.includes(k)) keys.push(k);
                if (!values.includes(v)) values.push(v);
                tags.push(keys.indexOf(k), values.indexOf(v));
            }
            /** @type {Bytes} */
            const f = [];
            if (tags.length) bytesField(f, 2, packed(tags));
            key(f, 3, 0);
            varint(f, GEOM_TYPES[feature.type]);
            bytesField(f, 4, packed(geometry(GEOM_TYPES[feature.type], feature.parts)));
            bytesField(out, 2, f);
        }
        for (const k of keys) stringField(out, 3, k);
        for (const v of values) bytesField(out, 4, valueMessage(v));
        key(out, 5, 0);
        varint(out, extent);
        bytesField(tile, 3, out);
    }
    return Uint8Array.from(tile);
}
