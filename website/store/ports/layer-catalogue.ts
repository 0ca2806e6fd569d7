// What the persisted settings need of the layer catalogue: its default choices and the trees that stored
// layer selections are merged into.
import {
    basemapStyles,
    defaultBasemap,
    defaultBasemapTree,
    defaultOpacities,
    defaultOverlays,
    defaultOverlayTree,
    defaultOverpassQueries,
    defaultOverpassTree,
    defaultTerrainSource,
    overpassTree,
    type LayerTree,
} from '../../catalogue';

export type { LayerTree };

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
    defaultBasemap,
    basemapStyles,
    defaultBasemapTree,
    defaultOverlays,
    defaultOverlayTree,
    defaultOverpassQueries,
    overpassTree,
    defaultOverpassTree,
    defaultOpacities,
    defaultTerrainSource,
};
