import { describe, expect, it } from 'vitest';
import { collectTileUrls, type TileSourceMap } from './prefetch';

function fakeMap(sources: Record<string, object>): TileSourceMap {
    return { getStyle: () => ({ sources }), getSource: (id) => sources[id] };
}

describe('collectTileUrls', () => {
    const map = fakeMap({
        raster: {
            type: 'raster',
            tiles: ['https://r.example/{z}/{x}/{y}.png', 'https://r2.example/{z}/{x}/{y}.png'],
            maxzoom: 9,
        },
        vector: { type: 'vector', tiles: ['https://v.example/{z}/{x}/{-y}.pbf'], minzoom: 9 },
        described: { type: 'vector', url: 'https://v.example/tiles.json' },
        geojson: { type: 'geojson', data: {} },
    });
    // A small box around Andorra la Vella: one tile at zoom 8 and 9.
    const box: [number, number, number, number] = [1.5, 42.49, 1.53, 42.52];

    it('gives addresses of every tiled source within its own zoom range', () => {
        const { urls, total, sources } = collectTileUrls(map, box, 8, 9);
        expect(sources).toEqual(['raster', 'vector']);
        expect(urls).toEqual([
            'https://r.example/8/129/94.png',
            'https://r.example/9/258/189.png',
            'https://v.example/9/258/' + (2 ** 9 - 1 - 189) + '.pbf',
        ]);
        expect(total).toBe(3);
    });

    it('stops at the cap but counts every address', () => {
        const { urls, total } = collectTileUrls(map, [1, 42, 2, 43], 8, 15, 10);
        expect(urls).toHaveLength(10);
        expect(total).toBeGreaterThan(1000);
    });

    it('stays within the tiles of a zoom level at the edges of the world', () => {
        const world = fakeMap({ r: { type: 'raster', tiles: ['{z}/{x}/{y}'] } });
        expect(collectTileUrls(world, [-180, -90, 180, 90], 1, 1).urls).toEqual(['1/0/0', '1/0/1', '1/1/0', '1/1/1']);
    });
});
