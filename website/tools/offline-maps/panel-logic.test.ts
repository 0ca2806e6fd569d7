import { describe, expect, it } from 'vitest';
import { corridorShape, layerBadgeKey, newOfflineArea, todayAndTomorrow } from './panel-logic';

describe('offline panel decisions', () => {
    it('follows every fifth sample of a route and its last', () => {
        const samples = Array.from({ length: 12 }, (_, i) => ({ lat: i, lon: -i, km: i }));
        expect(corridorShape(samples, 2)).toEqual({
            points: [0, 5, 10, 11].map((i) => ({ lat: i, lon: -i })),
            bufferKm: 2,
        });
    });

    it.each([
        ['terrain', 'layer_terrain'],
        ['mapterhornTerrain', 'layer_terrain'],
        ['ign-DEM', 'layer_terrain'],
        ['openmaptiles', 'layer_basemap'],
        ['openfreemap-liberty', 'layer_basemap'],
        ['planet', 'layer_basemap'],
        ['swisstopoShaded', 'layer_hillshade'],
        ['hillshade', 'layer_hillshade'],
        ['openTopoMap', undefined],
    ])('badge of %s', (id, key) => expect(layerBadgeKey(id)).toBe(key));

    it('writes today and tomorrow as local dates, across a month end', () => {
        expect(todayAndTomorrow(new Date(2026, 0, 31, 23, 30))).toEqual(['2026-01-31', '2026-02-01']);
    });

    it('starts a new area incomplete and empty, with a region only when there is one', () => {
        const area = newOfflineArea(
            { name: 'A', bounds: [0, 0, 1, 1], maxZoom: 13, layers: ['osm'], region: undefined },
            6,
        );
        expect(area).toMatchObject({ name: 'A', minZoom: 6, maxZoom: 13, tiles: 0, bytes: 0, complete: false });
        expect('region' in area).toBe(false);
        expect(area.id).toMatch(/^[0-9a-f-]{36}$/);
    });
});
