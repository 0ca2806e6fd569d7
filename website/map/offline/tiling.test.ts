import { describe, expect, it } from 'vitest';
import {
    boxColumns,
    boxTiles,
    fillTemplate,
    latToTileY,
    lonToTileX,
    shapeBounds,
    shapeTiles,
    tileTopLat,
} from './tiling';

const sorted = (tiles: [number, number][]) => tiles.map(([x, y]) => `${x}/${y}`).sort();

describe('tile numbering at the edges of the world', () => {
    it.each([
        ['west edge', () => lonToTileX(-180, 3), 0],
        ['east edge at exactly 180°', () => lonToTileX(180, 3), 7],
        ['longitude beyond 180° folds back', () => lonToTileX(190, 3), 0],
        ['latitude beyond the Mercator limit, north', () => latToTileY(89.9, 3), 0],
        ['latitude beyond the Mercator limit, south', () => latToTileY(-90, 3), 7],
        ['the pole itself', () => latToTileY(90, 10), 0],
    ])('%s', (_name, value, expected) => expect(value()).toBe(expected));

    it('gives the top edge of a row back as that row', () => {
        for (const y of [0, 5, 100, 511]) expect(latToTileY(tileTopLat(y, 9) - 1e-9, 9)).toBe(y);
    });
});

describe('box columns', () => {
    it.each([
        ['inside one hemisphere', [1, 3], 3, [4]],
        ['crossing ±180° written west > east', [170, -170], 2, [3, 0]],
        ['crossing ±180° written past 180°', [170, 190], 2, [3, 0]],
        ['east edge at exactly 180°', [179, 180], 1, [1]],
        ['the whole world', [-180, 180], 1, [0, 1]],
        ['wider than the world', [-200, 200], 2, [0, 1, 2, 3]],
    ])('%s', (_name, [west, east], z, expected) => expect(boxColumns(west, east, z)).toEqual(expected));

    it('keeps rows within the world for a box beyond the Mercator limit', () => {
        expect(sorted(boxTiles([-180, -90, 180, 90], 1))).toEqual(['0/0', '0/1', '1/0', '1/1']);
    });
});

describe('addresses', () => {
    it.each([
        ['xyz rows', 'https://t/{z}/{x}/{y}.png', 'xyz', 'https://t/3/2/1.png'],
        ['{-y} counts from the south', 'https://t/{z}/{x}/{-y}.png', 'xyz', 'https://t/3/2/6.png'],
        // The renderer asks a "tms" source for the row counted from the south; so must the download.
        ['tms rows as the renderer asks them', 'https://t/{z}/{x}/{y}.png', 'tms', 'https://t/3/2/6.png'],
    ] as const)('%s', (_name, template, scheme, expected) =>
        expect(fillTemplate(template, 3, 2, 1, scheme)).toBe(expected),
    );
});

describe('shape tiles', () => {
    it('covers one tile on each side of the route for a 2 km corridor at latitude 0, zoom 13', () => {
        const points = [
            { lat: 0.01, lon: 0 },
            { lat: 0.01, lon: 0.1 },
        ];
        const tiles = shapeTiles({ points, bufferKm: 2 }, 13);
        const x0 = lonToTileX(0, 13);
        const x1 = lonToTileX(0.1, 13);
        const y = latToTileY(0.01, 13);
        const expected: [number, number][] = [];
        for (let x = x0 - 1; x <= x1 + 1; x++) for (let dy = -1; dy <= 1; dy++) expected.push([x, y + dy]);
        expect(sorted(tiles)).toEqual(sorted(expected));
    });

    it('wraps a corridor that runs across ±180°', () => {
        const tiles = shapeTiles(
            {
                points: [
                    { lat: 10, lon: 179.99 },
                    { lat: 10, lon: 180 },
                ],
                bufferKm: 1,
            },
            4,
        );
        expect(tiles.every(([x]) => x >= 0 && x < 16)).toBe(true);
        expect(tiles.map(([x]) => x)).toContain(0);
    });

    it('plans a square region as its box, and leaves out the far corner of a triangle', () => {
        const bounds: [number, number, number, number] = [0, 40, 4, 44];
        const square = {
            polygons: [
                [
                    [
                        [0, 40],
                        [4, 40],
                        [4, 44],
                        [0, 44],
                        [0, 40],
                    ],
                ],
            ],
            bounds,
        };
        expect(sorted(shapeTiles(square, 8))).toEqual(sorted(boxTiles(bounds, 8)));
        const triangle = {
            polygons: [
                [
                    [
                        [0, 40],
                        [4, 40],
                        [0, 44],
                        [0, 40],
                    ],
                ],
            ],
            bounds,
        };
        const tiles = sorted(shapeTiles(triangle, 8));
        expect(tiles).not.toContain(`${lonToTileX(3.9, 8)}/${latToTileY(43.9, 8)}`);
        expect(tiles).toContain(`${lonToTileX(0.1, 8)}/${latToTileY(43.9, 8)}`);
        expect(tiles.length).toBeLessThan(boxTiles(bounds, 8).length);
    });

    it('widens a corridor by its buffer', () => {
        const [w, s, e, n] = shapeBounds({
            points: [
                { lat: 0, lon: 0 },
                { lat: 1, lon: 1 },
            ],
            bufferKm: 11.1,
        });
        expect([w, s, e, n].map((v) => Math.round(v * 1000) / 1000)).toEqual([-0.1, -0.1, 1.1, 1.1]);
    });
});
