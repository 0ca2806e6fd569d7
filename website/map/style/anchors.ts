// The fixed drawing order of every layer of the program, bottom to top. Each anchor is an empty layer;
// a layer of kind K is inserted directly below the anchor of K, whatever order layers are added in.
import type { LayerSpecification, StyleSpecification } from 'maplibre-gl';

export const anchorLayers = {
    overlays: 'overlays-end',
    mapillary: 'mapillary-end',
    tracks: 'tracks-end',
    directionMarkers: 'direction-markers-end',
    distanceMarkers: 'distance-markers-end',
    startEndMarkers: 'start-end-markers-end',
    interactions: 'interactions-end',
    overpass: 'overpass-end',
    waypoints: 'waypoints-end',
    routingControls: 'routing-controls-end',
} as const;

export type AnchorKind = keyof typeof anchorLayers;

/** Its presence on a map means the current style was built by the style manager. */
export const EMPTY_SOURCE = 'empty-source';

export function anchorLayerSpecs(): LayerSpecification[] {
    return Object.values(anchorLayers).map((id) => ({ id, type: 'symbol', source: EMPTY_SOURCE }));
}

/** A style holding the empty source only, for the basemap's layers and the anchors to be added to. */
export function emptyStyle(): StyleSpecification {
    return {
        version: 8,
        projection: { type: 'globe' },
        sources: { [EMPTY_SOURCE]: { type: 'geojson', data: { type: 'FeatureCollection', features: [] } } },
        layers: [],
    };
}

/** The map's first style: the anchors alone, so layers find their places before any basemap has loaded. */
export function anchorsOnlyStyle(): StyleSpecification {
    return { ...emptyStyle(), layers: anchorLayerSpecs() };
}
