import { describe, expect, it } from 'vitest';
import { microRegionContains, regionsOfBox, regionsOfPoints, type MicroRegion } from './regions';

describe('bulletin regions of points and boxes', () => {
    it.each([
        // The region table itself decides: France's box reaches over the Val d'Aran.
        ["0.75° E, 42.7° N (Val d'Aran)", [{ lon: 0.75, lat: 42.7 }], ['ES', 'ES-CT', 'ES-CT-L', 'FR']],
        ['0.8° E, 42.7° N', [{ lon: 0.8, lat: 42.7 }], ['ES-CT', 'ES-CT-L', 'FR']],
        ['the west edge of Andorra exactly', [{ lon: 1.41, lat: 42.5 }], ['AD', 'ES-CT', 'FR']],
        ['the north-east corner of CZ exactly', [{ lon: 17.64, lat: 50.81 }], ['CZ']],
        ['just past that corner', [{ lon: 17.6401, lat: 50.81 }], []],
        ['the Atlantic', [{ lon: -20, lat: 40 }], []],
        [
            'two points, each region once in table order',
            [
                { lon: 11, lat: 47.5 },
                { lon: 0.75, lat: 42.7 },
            ],
            ['ES', 'ES-CT', 'ES-CT-L', 'FR', 'AT-07', 'DE-BY'],
        ],
    ])('%s', (_case, points, regions) => {
        expect(regionsOfPoints(points)).toEqual(regions);
    });

    it.each<[string, [number, number, number, number], string[]]>([
        ['a box touching Andorra at its east edge', [1.78, 42.6, 1.9, 42.7], ['AD', 'ES-CT', 'FR']],
        ["a box around Val d'Aran", [0.7, 42.6, 0.9, 42.8], ['ES', 'ES-CT', 'ES-CT-L', 'FR']],
        ['a box in the sea', [-30, 30, -25, 35], []],
    ])('%s', (_case, box, regions) => {
        expect(regionsOfBox(box)).toEqual(regions);
    });
});

const square = (w: number, s: number, e: number, n: number) => [
    [w, s],
    [e, s],
    [e, n],
    [w, n],
    [w, s],
];

describe('points in micro-regions', () => {
    const holed: MicroRegion = {
        type: 'Feature',
        properties: { id: 'A' },
        geometry: { type: 'Polygon', coordinates: [square(0, 0, 10, 10), square(4, 4, 6, 6)] },
    };
    const islands: MicroRegion = {
        type: 'Feature',
        properties: { id: 'B' },
        geometry: {
            type: 'MultiPolygon',
            coordinates: [[square(0, 0, 1, 1)], [square(5, 5, 8, 8), square(6, 6, 7, 7)]],
        },
    };

    it.each([
        ['inside the outer ring', holed, 2, 2, true],
        ['in the hole', holed, 5, 5, false],
        ['beside the hole', holed, 6.5, 5, true],
        ['outside', holed, 11, 5, false],
        ['on the first island', islands, 0.5, 0.5, true],
        ['on the second island', islands, 5.5, 7.5, true],
        ["in the second island's hole", islands, 6.5, 6.5, false],
        ['between the islands', islands, 3, 3, false],
    ])('%s', (_case, region, lon, lat, inside) => {
        expect(microRegionContains(region, lon, lat)).toBe(inside);
    });
});
