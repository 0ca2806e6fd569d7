// The areas of the warnings met along the route, shaded in their level's colour below the map's lines.
import type { FeatureCollection } from 'geojson';
import type { GeoJSONSource, Map as MapLibreMap } from 'maplibre-gl';
import { get } from 'svelte/store';
import { map } from '../../map/map-store';
import { MapOverlay } from '../../map/overlay';
import { levelColor, type RouteWarning } from './warnings';

export const warningAreasId = 'weather-warnings';
const outlineId = `${warningAreasId}-outline`;

let areas: FeatureCollection = { type: 'FeatureCollection', features: [] };

/** Every area of each warning met (also those the route does not enter), coloured by level. */
export function warningAreaFeatures(matched: RouteWarning[]): FeatureCollection {
    return {
        type: 'FeatureCollection',
        features: matched.flatMap(({ warning }) =>
            (warning.areas ?? [])
                .filter((area) => Array.isArray(area.polygon))
                .map((area) => ({
                    type: 'Feature' as const,
                    properties: { color: levelColor(warning.level), name: area.name },
                    geometry: { type: 'Polygon' as const, coordinates: [area.polygon] },
                })),
        ),
    };
}

/** The first line layer of the style that is not ours: the areas go below it (on top when there is none). */
function firstLineLayer(target: MapLibreMap): string | undefined {
    return target.getStyle().layers.find((layer) => layer.type === 'line' && !layer.id.startsWith(warningAreasId))?.id;
}

const overlay = new MapOverlay({
    draw(target) {
        const source = target.getSource(warningAreasId) as GeoJSONSource | undefined;
        if (source) {
            void source.setData(areas);
            return;
        }
        target.addSource(warningAreasId, { type: 'geojson', data: areas });
        const before = firstLineLayer(target);
        target.addLayer(
            {
                id: warningAreasId,
                type: 'fill',
                source: warningAreasId,
                paint: { 'fill-color': ['get', 'color'], 'fill-opacity': 0.25 },
            },
            before,
        );
        target.addLayer(
            {
                id: outlineId,
                type: 'line',
                source: warningAreasId,
                paint: { 'line-color': ['get', 'color'], 'line-width': 2 },
            },
            before,
        );
    },
    erase(target) {
        for (const id of [warningAreasId, outlineId]) if (target.getLayer(id)) target.removeLayer(id);
        if (target.getSource(warningAreasId)) target.removeSource(warningAreasId);
    },
});

/** Shades the areas of the warnings met; drawn again after a change of basemap. */
export function showWarningAreas(matched: RouteWarning[]): void {
    areas = warningAreaFeatures(matched);
    overlay.attach(get(map));
}

/** Takes the areas off the map. */
export function clearWarningAreas(): void {
    overlay.detach();
}
