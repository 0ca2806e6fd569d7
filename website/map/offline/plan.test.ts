import { describe, expect, it } from 'vitest';
import { glyphRanges, isPlanTooLarge, MAX_AREA_TILES, planOfflineArea, type PlanningMap } from './plan';
import type { OfflineAreaShape } from './tiling';

const TERRAIN = 'https://terrain.example/{z}/{x}/{y}.webp';

function fakeMap(style: object, live: Record<string, object> = {}): PlanningMap {
    const sources = (style as { sources?: Record<string, object> }).sources ?? {};
    return { getStyle: () => style, getSource: (id) => live[id] ?? sources[id] };
}

// A box inside one tile from zoom 6 to 8 (Andorra la Vella).
const small: OfflineAreaShape = { bounds: [1.5, 42.5, 1.51, 42.51] };
const plan = (style: object, options: { terrain?: boolean; language?: string } = {}, min = 6, max = 8, live = {}) =>
    planOfflineArea(fakeMap(style, live), small, min, max, {
        terrain: options.terrain ?? false,
        language: options.language,
        terrainTemplate: TERRAIN,
    });
const zoomsOf = (urls: string[]) => urls.map((u) => Number(new URL(u).pathname.split('/')[1]));

describe('planning the tiles', () => {
    it('plans every zoom of every tiled source, with its estimate by type', () => {
        const result = plan({
            sources: {
                osm: { type: 'raster', tiles: ['https://r.example/{z}/{x}/{y}.png'] },
                omt: { type: 'vector', tiles: ['https://v.example/{z}/{x}/{y}.pbf'], minzoom: 7 },
            },
        });
        expect(zoomsOf(result.tiles)).toEqual([6, 7, 8, 7, 8]);
        expect(result.layers).toEqual(['osm', 'omt']);
        expect(result.estimate).toBe(3 * 25_000 + 2 * 35_000);
    });

    it.each([
        ['the program’s own slope tiles', { type: 'raster', tiles: ['gpxslope://{z}/{x}/{y}'] }],
        ['WMS boxes', { type: 'raster', tiles: ['https://w.example/wms?bbox={bbox-epsg-3857}'] }],
        ['quadkey addresses', { type: 'raster', tiles: ['https://q.example/{quadkey}.jpeg'] }],
        ['GeoJSON data', { type: 'geojson', data: { type: 'FeatureCollection', features: [] } }],
        [
            'street-level coverage',
            { type: 'vector', tiles: ['https://tiles.mapillary.com/maps/vtp/mly1_computed_public/2/{z}/{x}/{y}'] },
        ],
    ])('leaves out %s', (_name, source) => {
        const result = plan({ sources: { other: source } });
        expect(result.tiles).toEqual([]);
        expect(result.layers).toEqual([]);
    });

    it('leaves out the street-level source by its id whatever its address', () => {
        expect(
            plan({ sources: { mapillary: { type: 'vector', tiles: ['http://127.0.0.1:9/mly/{z}/{x}/{y}'] } } }).tiles,
        ).toEqual([]);
    });

    it('asks a tms source for the rows the renderer asks', () => {
        const result = plan(
            { sources: { t: { type: 'raster', scheme: 'tms', tiles: ['https://t.example/{z}/{x}/{y}.png'] } } },
            {},
            6,
            6,
        );
        expect(result.tiles).toEqual([`https://t.example/6/32/${2 ** 6 - 1 - 23}.png`]);
    });

    it('uses the tiles a tile description gave the live source, and downloads the description', () => {
        const style = { sources: { omt: { type: 'vector', url: 'https://v.example/tiles.json' } } };
        const live = { omt: { type: 'vector', tiles: ['https://v.example/t/{z}/{x}/{y}.pbf'], maxzoom: 7 } };
        const result = plan(style, {}, 6, 8, live);
        expect(result.tiles).toEqual(['https://v.example/t/6/32/23.pbf', 'https://v.example/t/7/64/47.pbf']);
        expect(result.resources).toEqual(['https://v.example/tiles.json']);
    });

    it('counts the area’s size against the cap', () => {
        const shape: OfflineAreaShape = { bounds: [-10, 35, 5, 44] };
        const big = planOfflineArea(
            fakeMap({ sources: { osm: { type: 'raster', tiles: ['https://r.example/{z}/{x}/{y}.png'] } } }),
            shape,
            6,
            13,
            { terrain: false },
        );
        expect(big.tiles.length).toBeGreaterThan(MAX_AREA_TILES);
        expect(isPlanTooLarge(big)).toBe(true);
        expect(
            isPlanTooLarge(
                plan({ sources: { osm: { type: 'raster', tiles: ['https://r.example/{z}/{x}/{y}.png'] } } }),
            ),
        ).toBe(false);
    });
});

describe('terrain', () => {
    const osm = { type: 'raster', tiles: ['https://r.example/{z}/{x}/{y}.png'] };
    const dem = { type: 'raster-dem', tiles: ['https://dem.example/{z}/{x}/{y}.png'] };

    it('plans no terrain when the option is off, nor its tile description', () => {
        const described = { type: 'raster-dem', url: 'https://terrain.example/tilejson.json' };
        const result = plan(
            { sources: { osm, dem, t: { type: 'raster-dem', tiles: [TERRAIN] }, described } },
            { terrain: false },
            6,
            8,
            {
                described: { ...described, tiles: [TERRAIN] },
            },
        );
        expect(result.layers).toEqual(['osm']);
        expect(result.resources).toEqual([]);
    });

    it('adds the terrain tiles from zoom 10 to at most 15 when no source uses them', () => {
        const result = plan({ sources: { osm } }, { terrain: true }, 6, 16);
        const terrain = result.tiles.filter((u) => u.startsWith('https://terrain.example/'));
        expect([...new Set(zoomsOf(terrain))]).toEqual([10, 11, 12, 13, 14, 15]);
        expect(result.layers).toEqual(['osm', 'terrain']);
    });

    it('adds no separate terrain tiles when the style’s terrain source uses the terrain template', () => {
        const result = plan(
            { sources: { mapterhorn: { type: 'raster-dem', tiles: [TERRAIN] } } },
            { terrain: true },
            6,
            16,
        );
        expect(result.layers).toEqual(['mapterhorn']);
        expect([...new Set(zoomsOf(result.tiles))]).toEqual([6, 7, 8, 9, 10, 11, 12, 13, 14, 15]);
    });

    it('stops any raster-dem source at zoom 15', () => {
        const result = plan({ sources: { dem } }, { terrain: true }, 14, 16);
        expect([...new Set(zoomsOf(result.tiles.filter((u) => u.includes('dem.example'))))]).toEqual([14, 15]);
    });
});

describe('glyphs and sprites', () => {
    const style = (layers: object[], sprite: unknown = 'https://s.example/sprite') => ({
        sources: {},
        glyphs: 'https://g.example/{fontstack}/{range}.pbf',
        sprite,
        layers,
    });
    const labelled = [
        { layout: { 'text-font': ['Noto Sans Regular'] } },
        { layout: { 'text-font': ['Noto Sans Regular'] } },
        { layout: { 'text-font': ['Noto Sans Bold', 'Arial'] } },
        { layout: { 'text-font': ['step', ['zoom'], ['literal', ['A']], 10, ['literal', ['B']]] } },
    ];

    it('asks the six Latin ranges of every distinct font stack, and the four sprite files', () => {
        const result = plan(style(labelled), { language: 'en' });
        expect(result.resources.filter((u) => u.startsWith('https://g.example/Noto Sans Regular/'))).toHaveLength(6);
        expect(result.resources).toContain('https://g.example/Noto Sans Bold,Arial/8448-8703.pbf');
        expect(result.resources.filter((u) => u.startsWith('https://g.example/'))).toHaveLength(12);
        expect(result.resources.filter((u) => u.startsWith('https://s.example/'))).toEqual([
            'https://s.example/sprite.json',
            'https://s.example/sprite.png',
            'https://s.example/sprite@2x.json',
            'https://s.example/sprite@2x.png',
        ]);
    });

    it('takes every sprite of a sprite list', () => {
        const result = plan(
            style(
                [],
                [
                    { id: 'a', url: 'https://s.example/a' },
                    { id: 'b', url: 'https://s.example/b' },
                ],
            ),
        );
        expect(result.resources).toHaveLength(8);
    });

    it.each([
        ['en', [], ['1024-1279', '19968-20223']],
        ['uk', ['1024-1279', '1280-1535'], ['19968-20223']],
        ['zh', ['12288-12543', '19968-20223', '40704-40959', '65280-65535'], ['1024-1279']],
        ['pt-BR', [], ['1024-1279']],
    ])('glyph ranges for labels in %s', (language, included, excluded) => {
        const ranges = glyphRanges(language);
        expect(ranges.slice(0, 6)).toEqual(['0-255', '256-511', '512-767', '768-1023', '8192-8447', '8448-8703']);
        for (const r of included) expect(ranges).toContain(r);
        for (const r of excluded) expect(ranges).not.toContain(r);
    });
});
