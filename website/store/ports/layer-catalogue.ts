// What the persisted settings need of the layer catalogue: its default choices and the trees that stored
// layer selections are merged into. The layer catalogue replaces these placeholder tables with its own.

/** A nested record whose leaves say whether a layer is on. */
export interface LayerTree {
    [key: string]: boolean | LayerTree;
}

export interface LayerCatalogueDefaults {
    defaultBasemap: string;
    basemapStyles: Record<string, unknown>;
    defaultBasemapTree: LayerTree;
    defaultOverlays: LayerTree;
    defaultOverlayTree: LayerTree;
    defaultOverpassQueries: LayerTree;
    overpassTree: LayerTree;
    defaultOverpassTree: LayerTree;
    defaultOpacities: Record<string, number>;
    defaultTerrainSource: string;
}

export const layerCatalogueDefaults: LayerCatalogueDefaults = {
    defaultBasemap: 'libertyTopo',
    basemapStyles: { libertyTopo: {} },
    defaultBasemapTree: { basemaps: { libertyTopo: true } },
    defaultOverlays: { overlays: {} },
    defaultOverlayTree: { overlays: {} },
    defaultOverpassQueries: { overpass: {} },
    overpassTree: { overpass: {} },
    defaultOverpassTree: { overpass: {} },
    defaultOpacities: { ignFrCadastre: 0.5, ignSlope: 0.4, swisstopoSlope: 0.4, slopeAngle: 0.65 },
    defaultTerrainSource: 'mapterhorn',
};
