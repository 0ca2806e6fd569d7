// The avalanche tool's map layers: the route coloured by zone on top of everything, and the danger map of
// the day below the style's line layers.
import type { FeatureCollection, LineString, MultiPolygon, Polygon } from 'geojson';
import type { LayerSpecification, Map as MapLibreMap } from 'maplibre-gl';
import { removeGeoJSONLayer, setGeoJSONLayer } from '../../map/geojson-layer';
import { MapOverlay } from '../../map/overlay';
import type { DangerFeature } from './bulletins';
import { zoneColors } from './stretches';
import type { AvalancheSample } from './terrain-analysis';

export const STRETCH_LAYER = 'avalanche-stretches';
export const DANGER_LAYER = 'avalanche-danger';
export const DANGER_OUTLINE = DANGER_LAYER + '-outline';

export type DangerMap = FeatureCollection<Polygon | MultiPolygon, DangerFeature['properties']>;

/** One line from each sample to the next, coloured by the zone of the next, where that one is not safe. */
export function stretchLines(samples: AvalancheSample[]): FeatureCollection<LineString, { color: string }> {
    const features = [];
    for (let i = 1; i < samples.length; i++) {
        const [a, b] = [samples[i - 1], samples[i]];
        if (b.zone === 'safe') continue;
        features.push({
            type: 'Feature' as const,
            properties: { color: zoneColors[b.zone] },
            geometry: {
                type: 'LineString' as const,
                coordinates: [
                    [a.lon, a.lat],
                    [b.lon, b.lat],
                ],
            },
        });
    }
    return { type: 'FeatureCollection', features };
}

const stretchLayer: LayerSpecification & { source: string } = {
    id: STRETCH_LAYER,
    type: 'line',
    source: STRETCH_LAYER,
    layout: { 'line-cap': 'round', 'line-join': 'round' },
    paint: { 'line-width': 9, 'line-opacity': 0.85, 'line-color': ['get', 'color'] },
};

const dangerFill: LayerSpecification & { source: string } = {
    id: DANGER_LAYER,
    type: 'fill',
    source: DANGER_LAYER,
    paint: { 'fill-color': ['get', 'color'], 'fill-opacity': 0.35 },
};

const dangerOutline: LayerSpecification = {
    id: DANGER_OUTLINE,
    type: 'line',
    source: DANGER_LAYER,
    paint: { 'line-color': '#334155', 'line-width': 0.8, 'line-opacity': 0.6 },
};

/** The route's zones, drawn on top of the map's layers. */
export function stretchOverlay(lines: () => FeatureCollection<LineString>): MapOverlay {
    return new MapOverlay({
        draw: (map) => setGeoJSONLayer(map, stretchLayer, lines(), undefined),
        erase: (map) => removeGeoJSONLayer(map, STRETCH_LAYER),
    });
}

/** The first line layer of the style that is not the tool's own. */
function firstLineLayer(map: MapLibreMap): string | undefined {
    return map
        .getStyle()
        .layers.find((layer) => layer.type === 'line' && layer.id !== STRETCH_LAYER && layer.id !== DANGER_OUTLINE)?.id;
}

/** The danger map, fill and outline, placed before the style's first line layer. */
export function dangerOverlay(dangerMap: () => DangerMap): MapOverlay {
    return new MapOverlay({
        draw: (map) => {
            const before = firstLineLayer(map);
            setGeoJSONLayer(map, dangerFill, dangerMap(), before);
            if (!map.getLayer(DANGER_OUTLINE)) map.addLayer(dangerOutline, before);
        },
        erase: (map) => {
            if (map.getLayer(DANGER_OUTLINE)) map.removeLayer(DANGER_OUTLINE);
            removeGeoJSONLayer(map, DANGER_LAYER);
        },
    });
}
