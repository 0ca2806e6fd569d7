// A tool's own GeoJSON source with one layer of the same id, drawn below an anchor layer.
import type { GeoJSON } from 'geojson';
import type { GeoJSONSource, LayerSpecification, Map as MapLibreMap } from 'maplibre-gl';

/**
 * Sets the data of the source `layer.id` (adding it when missing) and adds the layer below `before` (on top
 * without one) when it is missing. Throws while the style is still loading; a `MapOverlay` draws it again on
 * "style.load".
 */
export function setGeoJSONLayer(
    map: MapLibreMap,
    layer: LayerSpecification & { source: string },
    data: GeoJSON,
    before: string | undefined,
): void {
    const source = map.getSource(layer.source) as GeoJSONSource | undefined;
    if (source) void source.setData(data);
    else map.addSource(layer.source, { type: 'geojson', data });
    if (!map.getLayer(layer.id)) map.addLayer(layer, before);
}

/** Removes the layer and the source of one id, those that are there. */
export function removeGeoJSONLayer(map: MapLibreMap, id: string): void {
    if (map.getLayer(id)) map.removeLayer(id);
    if (map.getSource(id)) map.removeSource(id);
}
