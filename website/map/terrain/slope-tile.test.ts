import { describe, expect, it } from 'vitest';
import { drawSlopePixels, parseSlopeUrl } from './slope-tile';
import { pixelGroundSize, TERRAIN_TILE_SIZE, tileRowMiddleLatitude } from './terrarium';

const SIZE = TERRAIN_TILE_SIZE;
const z = 12;
const y = 1514;
const s = pixelGroundSize(tileRowMiddleLatitude(y, z), z);

function eastwardPlane(degrees: number): Float32Array {
    const grid = new Float32Array(SIZE * SIZE);
    const rise = Math.tan((degrees * Math.PI) / 180) * s;
    for (let py = 0; py < SIZE; py++) for (let px = 0; px < SIZE; px++) grid[py * SIZE + px] = 1000 + px * rise;
    return grid;
}

const pixel = (pixels: Uint8ClampedArray, px: number, py: number) =>
    Array.from(pixels.slice((py * SIZE + px) * 4, (py * SIZE + px) * 4 + 4));

describe('slope tile pixels', () => {
    it('flat terrain and a missing terrain tile give a fully transparent tile', () => {
        expect(drawSlopePixels(new Float32Array(SIZE * SIZE).fill(800), z, y).every((v) => v === 0)).toBe(true);
        expect(drawSlopePixels(undefined, z, y).every((v) => v === 0)).toBe(true);
    });

    it.each([
        [20, [0, 0, 0, 0]],
        [27, [0xbe, 0xf2, 0x64, 150]],
        [30.01, [0xfa, 0xcc, 0x15, 210]],
        [37, [0xf9, 0x73, 0x16, 210]],
        [42, [0xdc, 0x26, 0x26, 210]],
        [46, [0x93, 0x33, 0xea, 210]],
    ])('a %s° plane is coloured %j inside the tile', (degrees, rgba) => {
        const pixels = drawSlopePixels(eastwardPlane(degrees), z, y);
        for (const [px, py] of [
            [1, 1],
            [256, 256],
            [510, 100],
            [40, 511],
        ])
            expect(pixel(pixels, px, py)).toEqual(rgba);
    });

    it('clamps neighbours to the tile: the west and east edge columns see half the gradient', () => {
        // tan 45° halved is tan 26.6°: the first class.
        const pixels = drawSlopePixels(eastwardPlane(45), z, y);
        expect(pixel(pixels, 0, 200)).toEqual([0xbe, 0xf2, 0x64, 150]);
        expect(pixel(pixels, 511, 200)).toEqual([0xbe, 0xf2, 0x64, 150]);
    });
});

describe('slope tile addresses', () => {
    it('reads z/x/y', () => expect(parseSlopeUrl('gpxslope://12/2065/1514')).toEqual({ z: 12, x: 2065, y: 1514 }));
    it('refuses anything else', () => expect(() => parseSlopeUrl('gpxslope://12/a/1')).toThrow());
});
