// What the persisted settings need of the layer catalogue: its default choices and the trees that stored
// layer selections are merged into. Read from the modules that hold them, not the catalogue's index, which
// also carries the points-of-interest glyphs (the whole icon set) that no setting needs.
import { basemapStyles, defaultBasemap } from '../../catalogue/basemaps';
import type { LayerTree } from '../../catalogue/layer-tree';
import { defaultOpacities, defaultTerrainSource } from '../../catalogue/overlays';
import {
    defaultBasemapTree,
    defaultOverlays,
    defaultOverlayTree,
    defaultOverpassQueries,
    defaultOverpassTree,
    overpassTree,
} from '../../catalogue/trees';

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
