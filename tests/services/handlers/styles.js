// Style documents: a vector basemap with glyphs and a sprite, raster basemaps without glyphs,
// an overlay style, a style whose credit lines carry markup, and a document that is not JSON.
import { HOSTILE_CREDIT } from './tiles.js';

/** @param {string} origin @returns {Record<string, object | string>} */
function styles(origin) {
    /** @param {string} name @param {string} tiles */
    const raster = (name, tiles) => ({
        version: 8,
        name,
        sources: {
            [name]: {
                type: 'raster',
                tiles: [`${origin}/tiles/${tiles}`],
                tileSize: 256,
                maxzoom: 19,
                attribution: '© fixture tiles',
            },
        },
        layers: [{ id: name, type: 'raster', source: name }],
    });
    return {
        vector: {
            version: 8,
            name: 'fixture vector',
            glyphs: `${origin}/fonts/{fontstack}/{range}.pbf`,
            sprite: `${origin}/sprites/fixture`,
            sources: {
                fixture: { type: 'vector', url: `${origin}/tiles/vector.json` },
                contours_m: { type: 'vector', tiles: [`${origin}/tiles/vector/{z}/{x}/{y}.pbf`] },
                contours_ft: { type: 'vector', tiles: [`${origin}/tiles/vector/{z}/{x}/{y}.pbf`] },
            },
            layers: [
                { id: 'background', type: 'background', paint: { 'background-color': '#f2efe9' } },
                {
                    id: 'land',
                    type: 'fill',
                    source: 'fixture',
                    'source-layer': 'land',
                    paint: { 'fill-color': '#d8e8c8' },
                },
                {
                    id: 'roads',
                    type: 'line',
                    source: 'fixture',
                    'source-layer': 'roads',
                    paint: { 'line-color': '#c0392b', 'line-width': 4 },
                },
                {
                    id: 'contours-metres',
                    type: 'line',
                    source: 'contours_m',
                    'source-layer': 'roads',
                    paint: { 'line-color': '#8d6e63' },
                },
                {
                    id: 'contours-feet',
                    type: 'line',
                    source: 'contours_ft',
                    'source-layer': 'roads',
                    paint: { 'line-color': '#8d6e63' },
                },
                {
                    id: 'places',
                    type: 'symbol',
                    source: 'fixture',
                    'source-layer': 'places',
                    layout: {
                        'text-field': ['coalesce', ['get', 'name:en'], ['get', 'name']],
                        'text-font': ['Noto Sans Regular'],
                    },
                },
            ],
        },
        raster: raster('fixture-raster', 'raster/{z}/{x}/{y}.png'),
        'raster-b': raster('fixture-raster-b', 'raster/{z}/{x}/{y}.png'),
        overlay: raster('fixture-overlay', 'overlay/{z}/{x}/{y}.png'),
        credits: {
            version: 8,
            sources: {
                'credits-inline': {
                    type: 'raster',
                    tiles: [`${origin}/tiles/raster/{z}/{x}/{y}.png`],
                    tileSize: 256,
                    attribution: HOSTILE_CREDIT,
                },
                'credits-tilejson': { type: 'raster', url: `${origin}/tiles/credits.json`, tileSize: 256 },
            },
            layers: [
                { id: 'credits-inline', type: 'raster', source: 'credits-inline' },
                { id: 'credits-tilejson', type: 'raster', source: 'credits-tilejson' },
            ],
        },
        broken: '{ "version": 8, "sources": ',
    };
}

/** @type {import('../index.js').Handler} */
export default {
    prefix: '/styles',
    handle({ path, origin }) {
        const m = /^\/([\w-]+)\.json$/.exec(path);
        const style = m && styles(origin)[m[1]];
        if (!style) return undefined;
        return { type: 'application/json', body: typeof style === 'string' ? style : JSON.stringify(style) };
    },
};
