import { describe, expect, it } from 'vitest';
import { TerrainReader } from './reader';
import { pixelGroundSize, TERRAIN_TILE_SIZE, tilePosition, type ElevationGrid } from './terrarium';

const SIZE = TERRAIN_TILE_SIZE;

/** A reader over synthetic tiles; records which tiles it was asked for. */
function readerOf(grid: (x: number, y: number) => ElevationGrid | undefined, zoom = 13) {
    const asked: string[] = [];
    const reader = new TerrainReader(zoom, async (_z, x, y) => {
        asked.push(x + '/' + y);
        return grid(x, y);
    });
    return { reader, asked };
}

function gridOf(height: (px: number, py: number) => number): ElevationGrid {
    const grid = new Float32Array(SIZE * SIZE);
    for (let py = 0; py < SIZE; py++) for (let px = 0; px < SIZE; px++) grid[py * SIZE + px] = height(px, py);
    return grid;
}

/** The point at the fractional position (fx, fy) inside tile (x, y) at zoom z. */
function pointIn(x: number, y: number, fx: number, fy: number, z = 13) {
    const n = 2 ** z;
    const lon = ((x + fx) / n) * 360 - 180;
    const lat = (Math.atan(Math.sinh(Math.PI * (1 - (2 * (y + fy)) / n))) * 180) / Math.PI;
    return { lat, lon };
}

describe('tile choice of load', () => {
    const centre = tilePosition(0.05, 0.05, 13);
    const tx = Math.floor(centre.x);
    const ty = Math.floor(centre.y);

    it('a 500 m radius near the equator at zoom 13 needs one tile in the middle of a tile', async () => {
        const { reader, asked } = readerOf(() => undefined);
        await reader.load([pointIn(tx, ty, 0.5, 0.5)], 500);
        expect(asked).toEqual([`${tx}/${ty}`]);
    });

    it('and four near a tile corner', async () => {
        const { reader, asked } = readerOf(() => undefined);
        await reader.load([pointIn(tx, ty, 0.99, 0.99)], 500);
        expect(asked.sort()).toEqual(
            [`${tx}/${ty}`, `${tx}/${ty + 1}`, `${tx + 1}/${ty}`, `${tx + 1}/${ty + 1}`].sort(),
        );
    });

    it('loads every tile within a radius wider than one tile, the middle ones too', async () => {
        const { reader, asked } = readerOf(() => undefined);
        const p = pointIn(tx, ty, 0.5, 0.5);
        const twoTiles = 2 * SIZE * pixelGroundSize(p.lat, 13);
        await reader.load([p], twoTiles);
        expect(new Set(asked).size).toBe(25);
        expect(asked).toContain(`${tx + 1}/${ty - 1}`);
        expect(asked).toContain(`${tx - 2}/${ty + 2}`);
    });

    it('fetches each tile once however often it is needed', async () => {
        const { reader, asked } = readerOf(() => undefined);
        const p = pointIn(tx, ty, 0.5, 0.5);
        await reader.load([p, p], 100);
        await reader.load([p], 0);
        expect(asked).toEqual([`${tx}/${ty}`]);
    });
});

describe('reading points', () => {
    const x = 4100;
    const y = 4090;

    it('reads slope, aspect and elevation of a plane rising 1 m per metre eastwards', async () => {
        const p = pointIn(x, y, 0.5, 0.5);
        const s = pixelGroundSize(p.lat, 13);
        const { reader } = readerOf((tx) => gridOf((px) => 100 + (px + (tx - x) * SIZE) * s));
        await reader.load([p], 0);
        const sample = reader.at(p.lat, p.lon)!;
        expect(sample.slope).toBeCloseTo(45, 2);
        expect(sample.aspect).toBeCloseTo(270, 6);
        expect(sample.elevation).toBeCloseTo(100 + 256 * s, 1);
    });

    it('gives nothing for a point whose tile was never loaded, or whose tile had no data', async () => {
        const { reader } = readerOf(() => undefined);
        const p = pointIn(x, y, 0.5, 0.5);
        expect(reader.at(p.lat, p.lon)).toBeUndefined();
        await reader.load([p]);
        expect(reader.at(p.lat, p.lon)).toBeUndefined();
    });

    it('counts neighbours in a tile that is not loaded as the centre height', async () => {
        // Only this tile exists: it rises steeply eastwards, so the east edge's missing neighbours flatten it.
        const { reader } = readerOf((tx, ty) => (tx === x && ty === y ? gridOf((px) => px * 10) : undefined));
        const edge = pointIn(x, y, (SIZE - 0.5) / SIZE, 0.5);
        await reader.load([edge]);
        const sample = reader.at(edge.lat, edge.lon)!;
        const s = pixelGroundSize(edge.lat, 13);
        // West neighbours are 10 m lower, east ones count as equal: dz/dx = (4 × 10) / (8 s).
        expect(Math.tan((sample.slope * Math.PI) / 180)).toBeCloseTo(40 / (8 * s), 6);
        expect(sample.elevation).toBe((SIZE - 1) * 10);
    });

    it('reads neighbours across a tile edge when the next tile is loaded', async () => {
        const p = pointIn(x, y, (SIZE - 0.5) / SIZE, 0.5);
        const s = pixelGroundSize(p.lat, 13);
        const { reader } = readerOf((tx) => gridOf((px) => (px + (tx - x) * SIZE) * s));
        await reader.load([p, pointIn(x + 1, y, 0.5, 0.5)]);
        expect(reader.at(p.lat, p.lon)!.slope).toBeCloseTo(45, 2);
    });
});
