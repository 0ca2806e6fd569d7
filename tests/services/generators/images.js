// Image encoders for generated tiles: PNG in pure JS, lossless WebP through the WebAssembly codec.
import { readFile } from 'node:fs/promises';
import { createRequire } from 'node:module';
import { encode as encodePngImage } from 'fast-png';

const require = createRequire(import.meta.url);

/** @param {Uint8Array | Uint8ClampedArray} rgba @param {number} width @param {number} height */
export function encodePng(rgba, width, height) {
    return encodePngImage(
        { width, height, data: new Uint8Array(rgba.buffer, rgba.byteOffset, rgba.byteLength), channels: 4, depth: 8 },
        { zlib: { level: 1 } },
    );
}

/** @type {Promise<typeof import('@jsquash/webp/encode.js').default> | undefined} */
let webpReady;
async function webpEncoder() {
    webpReady ??= (async () => {
        const { init, default: encode } = await import('@jsquash/webp/encode.js');
        const wasm = await readFile(require.resolve('@jsquash/webp/codec/enc/webp_enc.wasm'));
        await init(await WebAssembly.compile(wasm));
        return encode;
    })();
    return webpReady;
}

/**
 * Lossless, exact WebP (terrain values must survive the round trip bit for bit).
 * @param {Uint8Array<ArrayBuffer>} rgba @param {number} width @param {number} height
 */
export async function encodeWebp(rgba, width, height) {
    const encode = await webpEncoder();
    const data = new Uint8ClampedArray(rgba.buffer, rgba.byteOffset, rgba.byteLength);
    return new Uint8Array(
        await encode({ data, width, height, colorSpace: 'srgb' }, { lossless: 1, exact: 1, quality: 0, method: 0 }),
    );
}
