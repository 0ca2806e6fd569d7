// What the style manager needs of the layer catalogue. The catalogue provides its tables through
// `provideStyleCatalogue`; until then a minimal catalogue with the raster fallback basemap serves.
import type { SourceSpecification, StyleSpecification } from 'maplibre-gl';
import { terrainTileJsonUrl } from '../../settings/build';
import type { LayerTree } from '../../store/ports/layer-catalogue';

/** The address of a style document, or a style carried whole. */
export type LayerDefinition = string | StyleSpecification;

export interface StyleCatalogue {
    basemapStyles: Record<string, LayerDefinition>;
    overlayStyles: Record<string, LayerDefinition>;
    defaultBasemap: string;
    /** The basemap shown when the chosen one cannot be fetched (the raster OpenStreetMap style). */
    fallbackBasemap: LayerDefinition;
    /** Terrain sources by id (raster-DEM). */
    terrainSources: Record<string, SourceSpecification>;
    /** Every leaf of a layer tree, in tree order (later leaves with the same id win). */
    flattenLayerTree(tree: LayerTree): Record<string, boolean>;
}

/** Every leaf of a layer tree in tree order; the catalogue's own operation replaces it. */
export function flattenTree(tree: LayerTree, target: Record<string, boolean> = {}): Record<string, boolean> {
    for (const [key, value] of Object.entries(tree)) {
        if (typeof value === 'boolean') target[key] = value;
        else flattenTree(value, target);
    }
    return target;
}

const openStreetMap: StyleSpecification = {
    version: 8,
    sources: {
        openStreetMap: {
            type: 'raster',
            tiles: ['https://tile.openstreetmap.org/{z}/{x}/{y}.png'],
            tileSize: 256,
            maxzoom: 19,
            attribution: '&copy; <a href="https://www.openstreetmap.org/copyright" target="_blank">OpenStreetMap</a>',
        },
    },
    layers: [{ id: 'openStreetMap', type: 'raster', source: 'openStreetMap' }],
};

let catalogue: StyleCatalogue = {
    basemapStyles: { openStreetMap },
    overlayStyles: {},
    defaultBasemap: 'openStreetMap',
    fallbackBasemap: openStreetMap,
    terrainSources: { mapterhorn: { type: 'raster-dem', url: terrainTileJsonUrl, encoding: 'terrarium' } },
    flattenLayerTree: flattenTree,
};

export function provideStyleCatalogue(provided: StyleCatalogue): void {
    catalogue = provided;
}

export function styleCatalogue(): StyleCatalogue {
    return catalogue;
}
