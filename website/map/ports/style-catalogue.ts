// What the style manager needs of the layer catalogue. The catalogue's own tables serve by default;
// tests (and pages that carry another catalogue) provide theirs through `provideStyleCatalogue`.
import type { SourceSpecification, StyleSpecification } from 'maplibre-gl';
import {
    basemapStyles,
    defaultBasemap,
    flattenLayerTree,
    overlayStyles,
    terrainSources,
    type LayerDefinition,
    type LayerTree,
} from '../../catalogue';

export type { LayerDefinition };

export interface StyleCatalogue {
    basemapStyles: Record<string, LayerDefinition>;
    overlayStyles: Record<string, LayerDefinition>;
    defaultBasemap: string;
    /** The basemap shown when the chosen one cannot be fetched (the raster OpenStreetMap style). */
    fallbackBasemap: StyleSpecification;
    /** Terrain sources by id (raster-DEM). */
    terrainSources: Record<string, SourceSpecification>;
    /** Every leaf of a layer tree, in tree order (later leaves with the same id win). */
    flattenLayerTree(tree: LayerTree): Record<string, boolean>;
}

let catalogue: StyleCatalogue = {
    basemapStyles,
    overlayStyles,
    defaultBasemap,
    fallbackBasemap: basemapStyles.openStreetMap as StyleSpecification,
    terrainSources,
    flattenLayerTree,
};

export function provideStyleCatalogue(provided: StyleCatalogue): void {
    catalogue = provided;
}

export function styleCatalogue(): StyleCatalogue {
    return catalogue;
}
