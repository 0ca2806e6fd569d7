// The points-of-interest layer of the map and its cache.
export { OverpassLayer, selectedPoiQueries } from './overpass-layer';
export { poiFeatures } from './poi-store';
export { buildOverpassQuery, poiMatchesQuery } from './overpass-query';
