import type { ExpressionSpecification, LayerSpecification, StyleSpecification } from 'maplibre-gl';
import { credit } from '../definitions';

// Gravel overlay: tracks and paths by grade, surface and smoothness over any basemap, from zoom 10.

const magenta = 'rgba(235, 6, 158, 1)';
const minzoom = 10;
const offset: ExpressionSpecification = ['interpolate', ['linear'], ['zoom'], 12, 0, 16, 4];
const widthOf = (low: number, high: number): ExpressionSpecification => [
    'interpolate',
    ['linear'],
    ['zoom'],
    10,
    low,
    16,
    high,
];

type Filter = ExpressionSpecification;
const isClass = (...classes: string[]): Filter => ['in', ['get', 'class'], ['literal', classes]];
const isGrade = (...grades: string[]): Filter => ['in', ['get', 'tracktype'], ['literal', grades]];
const isSurface = (...surfaces: string[]): Filter => ['in', ['get', 'surface'], ['literal', surfaces]];
const badSmoothness = [
    'in',
    ['get', 'smoothness'],
    ['literal', ['bad', 'very_bad', 'horrible', 'very_horrible']],
] as Filter;

const line = (id: string, filter: Filter, paint: Record<string, unknown>): LayerSpecification =>
    ({
        id,
        type: 'line',
        source: 'openmaptiles',
        'source-layer': 'transportation',
        minzoom,
        filter,
        layout: { 'line-cap': 'butt', 'line-join': 'round' },
        paint: { 'line-offset': offset, ...paint },
    }) as LayerSpecification;

/** A casing and a magenta line over it. */
const cased = (id: string, filter: Filter): LayerSpecification[] => [
    line(`${id}-casing`, filter, { 'line-color': '#ffffff', 'line-width': widthOf(2, 6) }),
    line(id, filter, { 'line-color': magenta, 'line-width': widthOf(1, 3) }),
];

/** Red and yellow dashes: a warning of rough going. */
const warning = (id: string, filter: Filter): LayerSpecification[] => [
    line(`${id}-red`, filter, { 'line-color': '#e00000', 'line-width': widthOf(1, 3) }),
    line(`${id}-yellow`, filter, { 'line-color': '#ffe100', 'line-width': widthOf(1, 3), 'line-dasharray': [2, 2] }),
];

const hidden = { visibility: 'none' } as const;

export const bikerouterGravel: StyleSpecification = {
    version: 8,
    name: 'Gravel Overlay',
    sprite: 'https://demotiles.maplibre.org/styles/osm-bright-gl-style/sprite',
    glyphs: 'https://demotiles.maplibre.org/font/{fontstack}/{range}.pbf',
    sources: {
        openmaptiles: {
            type: 'vector',
            url: 'https://bikerouter.de/gravel/tiles.json',
            attribution: credit('&copy; Bikerouter', 'https://bikerouter.de/'),
        },
    },
    layers: [
        { id: 'background', type: 'background', layout: hidden, paint: { 'background-color': '#ffffff' } },
        {
            ...line('debug-transportation', ['==', ['get', 'class'], 'track'], { 'line-color': '#00ffff' }),
            layout: hidden,
        } as LayerSpecification,
        {
            ...line('debug-unclassified', ['!', ['has', 'class']], { 'line-color': '#ff00ff' }),
            layout: hidden,
        } as LayerSpecification,
        ...cased('track-grade2', ['all', isClass('track'), isGrade('grade2')]),
        line('track-grade3', ['all', isClass('track'), isGrade('grade3')], {
            'line-color': magenta,
            'line-width': widthOf(1, 3),
            'line-dasharray': [3, 2],
        }),
        ...warning('track-grade45', ['all', isClass('track'), isGrade('grade4', 'grade5')]),
        ...cased('path-gravel', ['all', isClass('path'), isSurface('compacted', 'fine_gravel'), ['!', badSmoothness]]),
        ...warning('path-bad-smoothness', ['all', isClass('path'), badSmoothness]),
        line(
            'minor-cobbled-black',
            ['all', isClass('minor', 'service'), isSurface('cobblestone', 'sett', 'unhewn_cobblestone')],
            {
                'line-color': '#000000',
                'line-width': widthOf(1, 3),
            },
        ),
        line(
            'minor-cobbled-yellow',
            ['all', isClass('minor', 'service'), isSurface('cobblestone', 'sett', 'unhewn_cobblestone')],
            {
                'line-color': '#ffe100',
                'line-width': widthOf(1, 3),
                'line-dasharray': [2, 2],
            },
        ),
        ...cased('minor-gravel', ['all', isClass('minor'), isSurface('gravel', 'fine_gravel', 'compacted', 'unpaved')]),
        ...cased('residential-gravel', [
            'all',
            isClass('residential'),
            isSurface('gravel', 'fine_gravel', 'compacted', 'unpaved'),
        ]),
        ...cased('service-gravel', [
            'all',
            isClass('service'),
            isSurface('gravel', 'fine_gravel', 'compacted', 'unpaved'),
        ]),
        {
            id: 'cemetery',
            type: 'symbol',
            source: 'openmaptiles',
            'source-layer': 'poi',
            filter: ['==', ['get', 'class'], 'cemetery'],
            layout: { visibility: 'none', 'icon-image': 'cemetery_11' },
        },
        {
            id: 'drinking-water',
            type: 'symbol',
            source: 'openmaptiles',
            'source-layer': 'poi',
            minzoom: 9,
            maxzoom: 20,
            filter: ['==', ['get', 'subclass'], 'drinking_water'],
            layout: { 'icon-image': 'drinking_water_11', 'icon-size': 1.4, 'icon-allow-overlap': true },
        },
    ],
};
