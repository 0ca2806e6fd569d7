import type { LayerSpecification, Map as MapLibreMap } from 'maplibre-gl';
import { afterEach, describe, expect, it } from 'vitest';
import { map } from '../../map/map-store';
import { FakeMap } from '../../map/test/fake-map';
import { clearWarningAreas, showWarningAreas } from './warning-areas';
import { rectangle } from './test/warnings-fixture';
import type { RouteWarning, WeatherWarning } from './warnings';

const layer = (id: string, type: 'fill' | 'line' | 'symbol' | 'background'): LayerSpecification =>
    ({ id, type, source: 'x' }) as LayerSpecification;

/** A basemap with water, roads and labels, then the anchors with a file's track below its own anchor. */
function styledMap(layers: LayerSpecification[]): FakeMap {
    const fake = new FakeMap();
    fake.setStyle({ version: 8, sources: {}, layers });
    map._mapStore.set(fake as unknown as MapLibreMap);
    return fake;
}

const met = (level: WeatherWarning['level'], ...names: string[]): RouteWarning => ({
    warning: {
        level,
        event: 'Rain',
        description: '',
        web: '',
        onset: '',
        expires: '',
        areas: names.map((name, i) => ({ name, polygon: rectangle(i, 40, i + 1, 41) })),
    },
    areas: names.slice(0, 1),
    fromKm: 0,
    toKm: 1,
    firstEta: new Date(0),
});

afterEach(() => {
    clearWarningAreas();
    map._mapStore.set(undefined);
});

describe('warning areas on the map', () => {
    it('go below the first line layer, every area of each warning in its colour, and leave on clear', () => {
        const fake = styledMap([
            layer('water', 'fill'),
            layer('roads', 'line'),
            layer('labels', 'symbol'),
            layer('gpx-0', 'line'),
            layer('tracks-end', 'symbol'),
        ]);
        showWarningAreas([
            met('orange', 'Prelitoral', 'Depresión central'),
            met('yellow', 'Litoral'),
            met('green', 'Ribera'),
        ]);
        expect(fake.layerIds()).toEqual([
            'water',
            'weather-warnings',
            'weather-warnings-outline',
            'roads',
            'labels',
            'gpx-0',
            'tracks-end',
        ]);
        const data = (fake.getSource('weather-warnings') as { data: GeoJSON.FeatureCollection }).data;
        expect(data.features.map((f) => [f.properties!.name, f.properties!.color])).toEqual([
            ['Prelitoral', '#f97316'],
            ['Depresión central', '#f97316'],
            ['Litoral', '#facc15'],
            // A level this program does not know is drawn in a neutral colour, never without one.
            ['Ribera', '#64748b'],
        ]);

        clearWarningAreas();
        expect(fake.layerIds()).toEqual(['water', 'roads', 'labels', 'gpx-0', 'tracks-end']);
        expect(fake.getSource('weather-warnings')).toBeUndefined();
    });

    it('go on top when the style has no line layer, and come back after a change of basemap', () => {
        const fake = styledMap([layer('satellite', 'fill'), layer('tracks-end', 'symbol')]);
        showWarningAreas([met('red', 'Pirineo')]);
        expect(fake.layerIds()).toEqual(['satellite', 'tracks-end', 'weather-warnings', 'weather-warnings-outline']);
        fake.setStyle({ version: 8, sources: {}, layers: [layer('roads', 'line')] });
        expect(fake.layerIds()).toEqual(['weather-warnings', 'weather-warnings-outline', 'roads']);
    });

    it('replace their data when shown again, without adding layers twice', () => {
        const fake = styledMap([layer('roads', 'line')]);
        const setData: unknown[] = [];
        showWarningAreas([met('red', 'A')]);
        (fake.getSource('weather-warnings') as { setData?: (d: unknown) => void }).setData = (d) => setData.push(d);
        showWarningAreas([met('yellow', 'B'), met('yellow', 'C')]);
        expect(fake.layerIds()).toEqual(['weather-warnings', 'weather-warnings-outline', 'roads']);
        expect(setData).toHaveLength(1);
    });
});
