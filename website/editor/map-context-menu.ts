import type { Map as MapLibreMap, PointLike } from 'maplibre-gl';

const ROUTING_CONTROLS = 'routing-controls';

/** Whether a rendered feature of a routing-control layer lies under the point. */
export function hitsRoutingControls(
    map: Pick<MapLibreMap, 'getStyle' | 'queryRenderedFeatures'>,
    point: PointLike,
): boolean {
    const layers = (map.getStyle()?.layers ?? [])
        .map((layer) => layer.id)
        .filter((id) => id.startsWith(ROUTING_CONTROLS));
    if (layers.length === 0) return false;
    return map.queryRenderedFeatures(point, { layers }).length > 0;
}
