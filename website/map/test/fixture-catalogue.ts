// A small catalogue over the fixture server's styles, for tests of the style manager and the map.
import type { StyleSpecification } from 'maplibre-gl';
import { flattenLayerTree } from '../../catalogue';
import type { StyleCatalogue } from '../ports/style-catalogue';

export function fixtureCatalogue(origin: string): StyleCatalogue {
    const raster = (id: string, tiles: string, type: 'raster' | 'hillshade' = 'raster'): StyleSpecification => ({
        version: 8,
        sources: {
            [id]:
                type === 'raster'
                    ? { type: 'raster', tiles: [`${origin}/tiles/${tiles}`], tileSize: 256, maxzoom: 19 }
                    : { type: 'raster-dem', url: `${origin}/terrain/tilejson.json`, encoding: 'terrarium' },
        },
        layers: [{ id, type, source: id } as StyleSpecification['layers'][number]],
    });
    const fallback = raster('openStreetMap', 'raster/{z}/{x}/{y}.png');
    return {
        basemapStyles: {
            vector: `${origin}/styles/vector.json`,
            raster: `${origin}/styles/raster.json`,
            rasterB: `${origin}/styles/raster-b.json`,
            broken: `${origin}/styles/broken.json`,
            missing: `${origin}/styles/missing.json`,
            openStreetMap: fallback,
        },
        overlayStyles: {
            stripes: `${origin}/styles/overlay.json`,
            hillshade: raster('hillshade', '', 'hillshade'),
            slopeAngle: {
                version: 8,
                sources: {
                    slopeAngle: {
                        type: 'raster',
                        tiles: ['gpxslope://{z}/{x}/{y}'],
                        tileSize: 512,
                        minzoom: 10,
                        maxzoom: 15,
                    },
                },
                layers: [{ id: 'slopeAngle', type: 'raster', source: 'slopeAngle' }],
            },
        },
        defaultBasemap: 'raster',
        fallbackBasemap: fallback,
        terrainSources: {
            mapterhorn: { type: 'raster-dem', url: `${origin}/terrain/tilejson.json`, encoding: 'terrarium' },
        },
        flattenLayerTree,
    };
}
