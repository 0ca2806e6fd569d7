// The fixed list of what the map can show, and the operations on its trees.
export * from './layer-tree';
export { basemapStyles, defaultBasemap } from './basemaps';
export { overlayStyles, defaultOpacities, terrainSources, defaultTerrainSource, mapKeyPlaceholder } from './overlays';
export { overpassQueries, type OverpassQuery, type TagFilter } from './overpass-queries';
export * from './trees';
export type { LayerDefinition } from './definitions';
export { layerThumbnail } from './layer-thumbnails';
