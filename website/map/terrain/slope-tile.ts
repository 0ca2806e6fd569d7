// Slope-angle tiles drawn by the program: each terrain tile's pixels coloured by their slope class.
import {
    decodeTerrainTile,
    hornSlopeAspect,
    pixelGroundSize,
    slopeClasses,
    slopeClassIndex,
    TERRAIN_TILE_SIZE,
    tileRowMiddleLatitude,
    type ElevationGrid,
    type TerrainSource,
} from './terrarium';

export const SLOPE_PROTOCOL = 'gpxslope';
const SIZE = TERRAIN_TILE_SIZE;
const FIRST_CLASS_ALPHA = 150;
const OTHER_CLASS_ALPHA = 210;

function rgb(hex: string): [number, number, number] {
    const n = parseInt(hex.slice(1), 16);
    return [(n >> 16) & 255, (n >> 8) & 255, n & 255];
}

const classColours = slopeClasses.map((c, i) => [...rgb(c.color), i === 0 ? FIRST_CLASS_ALPHA : OTHER_CLASS_ALPHA]);

/** RGBA pixels of the slope tile of a grid: transparent below the first class. */
export function drawSlopePixels(grid: ElevationGrid | undefined, z: number, y: number): Uint8ClampedArray {
    const pixels = new Uint8ClampedArray(SIZE * SIZE * 4);
    if (!grid) return pixels;
    // One ground size for the whole tile (its middle row's): no trigonometry per row.
    const s = pixelGroundSize(tileRowMiddleLatitude(y, z), z);
    const at = (px: number, py: number) =>
        grid[Math.min(Math.max(py, 0), SIZE - 1) * SIZE + Math.min(Math.max(px, 0), SIZE - 1)];
    for (let py = 0; py < SIZE; py++) {
        for (let px = 0; px < SIZE; px++) {
            const { slope } = hornSlopeAspect(
                at(px - 1, py - 1),
                at(px, py - 1),
                at(px + 1, py - 1),
                at(px - 1, py),
                at(px + 1, py),
                at(px - 1, py + 1),
                at(px, py + 1),
                at(px + 1, py + 1),
                s,
            );
            const k = slopeClassIndex(slope);
            if (k < 0) continue;
            pixels.set(classColours[k], (py * SIZE + px) * 4);
        }
    }
    return pixels;
}

export function parseSlopeUrl(url: string): { z: number; x: number; y: number } {
    const [z, x, y] = url
        .replace(SLOPE_PROTOCOL + '://', '')
        .split('/')
        .map((v) => parseInt(v, 10));
    if (![z, x, y].every(Number.isInteger)) throw new Error('Invalid slope tile address: ' + url);
    return { z, x, y };
}

async function encodePng(pixels: Uint8ClampedArray): Promise<ArrayBuffer> {
    const canvas = new OffscreenCanvas(SIZE, SIZE);
    const context = canvas.getContext('2d');
    if (!context) throw new Error('No 2D canvas for slope tiles');
    context.putImageData(new ImageData(pixels as Uint8ClampedArray<ArrayBuffer>, SIZE, SIZE), 0, 0);
    return (await canvas.convertToBlob({ type: 'image/png' })).arrayBuffer();
}

/** The PNG bytes of the slope tile at z/x/y. */
export async function renderSlopeTile(
    z: number,
    x: number,
    y: number,
    signal?: AbortSignal,
    source?: TerrainSource,
): Promise<ArrayBuffer> {
    const grid = await decodeTerrainTile(z, x, y, signal, source);
    signal?.throwIfAborted();
    return encodePng(drawSlopePixels(grid, z, y));
}
