import { decode } from 'fast-png';
import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { freshOfflineStore, startServices, type Services } from '../test/support';
import {
    decodeTerrainTile,
    hornSlopeAspect,
    pixelGroundSize,
    slopeClassOf,
    terrariumElevations,
    tilePosition,
    type TerrainSource,
} from './terrarium';

describe("Horn's method", () => {
    const s = 10;
    // A plane described by its height change per metre eastwards and northwards.
    const plane = (east: number, north: number) => {
        const h = (dx: number, dy: number) => 500 + east * dx * s - north * dy * s; // dy counts rows southwards
        return hornSlopeAspect(h(-1, -1), h(0, -1), h(1, -1), h(-1, 0), h(1, 0), h(-1, 1), h(0, 1), h(1, 1), s);
    };

    it.each([
        ['flat', 0, 0, 0],
        ['rising 1 m per metre eastwards (faces west)', 1, 0, 45],
        ['rising tan 30° northwards (faces south)', 0, Math.tan(Math.PI / 6), 30],
    ])('%s', (_name, east, north, slope) => {
        expect(plane(east, north).slope).toBeCloseTo(slope, 9);
    });

    it('a plane rising 1 m per metre falls in the steepest class; one of exactly 30° in the second', () => {
        expect(slopeClassOf(plane(1, 0).slope)?.label).toBe('≥ 45°');
        expect(slopeClassOf(plane(0, Math.tan(Math.PI / 6)).slope)?.color).toBe('#facc15');
    });

    it.each([
        [1, 0, 270],
        [-1, 0, 90],
        [0, 1, 180],
        [0, -1, 0],
    ])('a plane rising (%s east, %s north) faces %s°', (east, north, aspect) => {
        expect(plane(east, north).aspect).toBeCloseTo(aspect, 9);
    });
});

describe('slope classes', () => {
    it.each([
        [0, undefined],
        [24.99, undefined],
        [25, '#bef264'],
        [29.9, '#bef264'],
        [30, '#facc15'],
        [35, '#f97316'],
        [44.9, '#dc2626'],
        [45, '#9333ea'],
        [80, '#9333ea'],
    ])('%s° → %s', (slope, color) => expect(slopeClassOf(slope)?.color).toBe(color));
});

describe('web-mercator helpers', () => {
    it('ground size of a pixel at zoom 13 on the equator is about 9.55 m', () => {
        expect(pixelGroundSize(0, 13)).toBeCloseTo(9.55, 2);
    });

    it('tile position of the map origin and of Andorra la Vella', () => {
        expect(tilePosition(0, 0, 1)).toEqual({ x: 1, y: 1 });
        const { x, y } = tilePosition(1.5218, 42.5069, 12);
        expect([Math.floor(x), Math.floor(y)]).toEqual([2065, 1512]);
    });

    it('decodes terrarium pixels', () => {
        const grid = terrariumElevations([128, 0, 0, 255, 0, 0, 0, 255, 128, 100, 128, 255], 3);
        expect(Array.from(grid)).toEqual([0, -32768, 100.5]);
    });
});

// Generating and encoding a 512 × 512 tile takes a while on a busy machine.
describe('terrain tiles from the service', () => {
    let services: Services;
    let source: TerrainSource;
    beforeAll(async () => {
        services = await startServices();
        source = {
            template: services.origin + '/terrain/{z}/{x}/{y}.png',
            decode: async (bytes) => decode(new Uint8Array(bytes)).data,
        };
    });
    afterAll(() => services.close());
    beforeEach(freshOfflineStore);

    it("decodes a generated tile into heights of the landscape (1000 m at the ridges' feet and up)", async () => {
        const grid = await decodeTerrainTile(12, 2065, 1512, undefined, source);
        expect(grid).toHaveLength(512 * 512);
        const values = Array.from(grid!);
        expect(values.reduce((a, b) => Math.min(a, b))).toBeGreaterThanOrEqual(1000);
        expect(values.reduce((a, b) => Math.max(a, b))).toBeLessThan(1000 + 600 * Math.tan((50 * Math.PI) / 180) + 1);
    });

    it('gives nothing for a tile the service does not deliver, and fails when it is unreachable', async () => {
        services.fail('/terrain', '404', 1);
        expect(await decodeTerrainTile(12, 2065, 1512, undefined, source)).toBeUndefined();
        services.fail('/terrain', 'drop', 1);
        await expect(decodeTerrainTile(12, 2065, 1512, undefined, source)).rejects.toThrow();
    });
});
