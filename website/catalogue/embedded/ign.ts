import type { LayerSpecification, StyleSpecification } from 'maplibre-gl';
import { ignFrCredit } from '../credits';
import { query } from '../definitions';

// The French national mapping agency's vector plan, carried whole so it needs no style request and gets
// the shaded relief the agency's own style lacks. Topo differs from plan in paint only.

const resources = 'https://data.geopf.fr/annexes/ressources/vectorTiles';
const font = ['Source Sans Pro Regular'];
const boldFont = ['Source Sans Pro Bold'];

const planTiles = {
    type: 'vector' as const,
    tiles: ['https://data.geopf.fr/tms/1.0.0/PLAN.IGN/{z}/{x}/{y}.pbf'],
    maxzoom: 18,
    attribution: ignFrCredit,
};

const wmts = (layer: string, style: string, format: string) =>
    'https://data.geopf.fr/wmts?' +
    query({
        SERVICE: 'WMTS',
        VERSION: '1.0.0',
        REQUEST: 'GetTile',
        TILEMATRIXSET: 'PM',
        TILEMATRIX: '{z}',
        TILECOL: '{x}',
        TILEROW: '{y}',
        LAYER: layer,
        FORMAT: format,
        STYLE: style,
    });

interface Palette {
    background: string;
    forest: string;
    grass: string;
    urban: string;
    water: string;
    waterLine: string;
    building: string;
    motorway: string;
    primary: string;
    secondary: string;
    minor: string;
    casing: string;
    path: string;
    rail: string;
    boundary: string;
    parcel: string;
    label: string;
    waterLabel: string;
}

const planPalette: Palette = {
    background: '#f6f3ee',
    forest: '#d7ecc6',
    grass: '#e8f2d7',
    urban: '#ece6dc',
    water: '#aad3f2',
    waterLine: '#7fb5e0',
    building: '#ddd6cd',
    motorway: '#f29a8b',
    primary: '#fccf8f',
    secondary: '#fff2a8',
    minor: '#ffffff',
    casing: '#a8a39a',
    path: '#8a7f70',
    rail: '#7a7a7a',
    boundary: '#9b6fa8',
    parcel: '#d2b48c',
    label: '#3b3b3b',
    waterLabel: '#2a6fb0',
};

const topoPalette: Palette = {
    background: '#fbf8ec',
    forest: '#c3e0a8',
    grass: '#e3efc4',
    urban: '#f0dcc8',
    water: '#8fc8ef',
    waterLine: '#3f8fd2',
    building: '#c9b8a6',
    motorway: '#e2483b',
    primary: '#f08a24',
    secondary: '#f7d04a',
    minor: '#fffdf4',
    casing: '#6f6254',
    path: '#6f4d2e',
    rail: '#3d3d3d',
    boundary: '#8d3a9f',
    parcel: '#c79a5a',
    label: '#2a2a2a',
    waterLabel: '#1b5d9c',
};

const fill = (id: string, sourceLayer: string, color: string, filter?: unknown[]): LayerSpecification =>
    ({
        id,
        type: 'fill',
        source: 'plan_ign',
        'source-layer': sourceLayer,
        ...(filter && { filter }),
        paint: { 'fill-color': color },
    }) as LayerSpecification;

const line = (
    id: string,
    sourceLayer: string,
    color: string,
    width: [number, number],
    options: { filter?: unknown[]; dash?: number[]; minzoom?: number } = {},
): LayerSpecification =>
    ({
        id,
        type: 'line',
        source: 'plan_ign',
        'source-layer': sourceLayer,
        ...(options.minzoom !== undefined && { minzoom: options.minzoom }),
        ...(options.filter && { filter: options.filter }),
        layout: { 'line-cap': 'round', 'line-join': 'round' },
        paint: {
            'line-color': color,
            'line-width': ['interpolate', ['exponential', 1.5], ['zoom'], 8, width[0], 18, width[1]],
            ...(options.dash && { 'line-dasharray': options.dash }),
        },
    }) as LayerSpecification;

const label = (
    id: string,
    sourceLayer: string,
    text: unknown,
    color: string,
    options: { size?: number; bold?: boolean; placement?: 'point' | 'line'; minzoom?: number; filter?: unknown[] } = {},
): LayerSpecification =>
    ({
        id,
        type: 'symbol',
        source: 'plan_ign',
        'source-layer': sourceLayer,
        ...(options.minzoom !== undefined && { minzoom: options.minzoom }),
        ...(options.filter && { filter: options.filter }),
        layout: {
            'text-field': text,
            'text-font': options.bold ? boldFont : font,
            'text-size': options.size ?? 12,
            'symbol-placement': options.placement ?? 'point',
        },
        paint: { 'text-color': color, 'text-halo-color': '#ffffff', 'text-halo-width': 1.5 },
    }) as LayerSpecification;

const roadClass = (...classes: string[]) => ['in', ['get', 'nature'], ['literal', classes]];

const roads = (p: Palette): LayerSpecification[] => [
    line('routier_chemin', 'routier_chemin', p.path, [0.5, 2], { dash: [2, 1], minzoom: 12 }),
    line('routier_route_secondaire_casing', 'routier_route', p.casing, [1, 12], {
        filter: roadClass('Route secondaire', 'Route locale'),
    }),
    line('routier_route_principale_casing', 'routier_route', p.casing, [1.5, 16], {
        filter: roadClass('Route principale'),
    }),
    line('routier_autoroute_casing', 'routier_route', p.casing, [2, 20], { filter: roadClass('Type autoroutier') }),
    line('routier_route_locale', 'routier_route', p.minor, [0.5, 10], { filter: roadClass('Route locale') }),
    line('routier_route_secondaire', 'routier_route', p.secondary, [0.75, 10], {
        filter: roadClass('Route secondaire'),
    }),
    line('routier_route_principale', 'routier_route', p.primary, [1, 14], { filter: roadClass('Route principale') }),
    line('routier_autoroute', 'routier_route', p.motorway, [1.5, 18], { filter: roadClass('Type autoroutier') }),
    line('ferre', 'ferre', p.rail, [1, 3]),
    line('ferre_traverses', 'ferre', p.rail, [2, 6], { dash: [0.2, 2], minzoom: 13 }),
];

const planLayers = (p: Palette): LayerSpecification[] => [
    { id: 'background', type: 'background', paint: { 'background-color': p.background } },
    fill('ocs_bati', 'ocs', p.urban, ['==', ['get', 'nature'], 'Bâti']),
    fill('ocs_foret', 'ocs', p.forest, ['==', ['get', 'nature'], 'Forêt']),
    fill('ocs_prairie', 'ocs', p.grass, ['==', ['get', 'nature'], 'Prairie']),
    fill('relief_glacier', 'relief', '#eef6fb', ['==', ['get', 'nature'], 'Glacier']),
    fill('hydro_surface', 'surface_hydrographique', p.water),
    {
        id: 'estompage',
        type: 'raster',
        source: 'terrain',
        paint: { 'raster-opacity': ['interpolate', ['linear'], ['zoom'], 6, 0.35, 15, 0.2] },
    },
    line('hydro_ligne', 'troncon_hydrographique', p.waterLine, [0.5, 3]),
    line('parcellaire', 'parcellaire', p.parcel, [0.2, 1], { minzoom: 15 }),
    line('limite_commune', 'limite_administrative', p.boundary, [0.5, 1.5], {
        filter: ['==', ['get', 'nature'], 'Commune'],
        dash: [3, 2],
        minzoom: 11,
    }),
    line('limite_departement', 'limite_administrative', p.boundary, [1, 3], {
        filter: ['==', ['get', 'nature'], 'Département'],
        dash: [4, 2],
    }),
    ...roads(p),
    fill('bati_surf', 'bati', p.building),
    label('toponyme_hydro', 'toponyme_hydrographie', ['get', 'texte'], p.waterLabel, { size: 11 }),
    label('toponyme_relief', 'toponyme_relief', ['get', 'texte'], '#6b4f2a', { size: 11, minzoom: 11 }),
    label('oro_point_cote', 'oro_point', ['get', 'texte'], '#6b4f2a', { size: 10, minzoom: 13 }),
    label('routier_numero', 'routier_route', ['get', 'designation'], p.label, {
        size: 10,
        bold: true,
        placement: 'line',
        minzoom: 10,
    }),
    label('borne', 'borne', ['concat', ['get', 'borne_sur'], ' / ', ['get', 'borne_sous']], p.label, {
        size: 9,
        minzoom: 14,
    }),
    label(
        'adresse_numero',
        'adresse',
        ['concat', ['to-string', ['get', 'numero']], ['coalesce', ['get', 'indice_de_repetition'], '']],
        p.label,
        { size: 9, minzoom: 17 },
    ),
    label('toponyme_localite', 'toponyme_localite', ['get', 'texte'], p.label, { size: 14, bold: true }),
];

const planStyle = (p: Palette): StyleSpecification => ({
    version: 8,
    name: 'PLAN IGN',
    glyphs: `${resources}/fonts/{fontstack}/{range}.pbf`,
    sprite: `${resources}/styles/PLAN.IGN/sprite/PlanIgn`,
    transition: { duration: 300, delay: 0 },
    sources: {
        plan_ign: planTiles,
        terrain: {
            type: 'raster',
            tiles: [wmts('ELEVATION.ELEVATIONGRIDCOVERAGE.SHADOW', 'estompage_grayscale', 'image/png')],
            tileSize: 256,
            maxzoom: 15,
            attribution: ignFrCredit,
        },
    },
    layers: planLayers(p),
});

export const ignFrPlan = planStyle(planPalette);
export const ignFrTopo = planStyle(topoPalette);

/** Roads, paths, boundaries and names over the agency's orthophotos. */
export const ignFrSatellite: StyleSpecification = {
    version: 8,
    name: 'PLAN IGN Toponymes',
    glyphs: `${resources}/fonts/{fontstack}/{range}.pbf`,
    sprite: `${resources}/styles/PLAN.IGN/sprite/PlanIgn`,
    transition: { duration: 300, delay: 0 },
    sources: {
        plan_ign: planTiles,
        satellite: {
            type: 'raster',
            tiles: [wmts('ORTHOIMAGERY.ORTHOPHOTOS', 'normal', 'image/jpeg')],
            tileSize: 256,
            maxzoom: 19,
            attribution: ignFrCredit,
        },
    },
    layers: [
        { id: 'satellite', type: 'raster', source: 'satellite' },
        fill('hydro_surface', 'surface_hydrographique', 'rgba(120, 180, 230, 0.25)'),
        line('limite_departement', 'limite_administrative', '#f2e6ff', [1, 3], {
            filter: ['==', ['get', 'nature'], 'Département'],
            dash: [4, 2],
        }),
        line('routier_chemin', 'routier_chemin', '#fff4d6', [0.5, 2], { dash: [2, 1], minzoom: 13 }),
        line('routier_route', 'routier_route', 'rgba(255, 255, 255, 0.7)', [0.5, 8]),
        line('routier_autoroute', 'routier_route', '#f7c35f', [1, 12], { filter: roadClass('Type autoroutier') }),
        line('ferre', 'ferre', '#e0e0e0', [1, 3]),
        label('routier_numero', 'routier_route', ['get', 'designation'], '#222222', {
            size: 10,
            placement: 'line',
            minzoom: 10,
        }),
        label('toponyme_hydro', 'toponyme_hydrographie', ['get', 'texte'], '#0d4a85', { size: 11 }),
        label('toponyme_relief', 'toponyme_relief', ['get', 'texte'], '#4a3210', { size: 11, minzoom: 11 }),
        label('toponyme_localite', 'toponyme_localite', ['get', 'texte'], '#111111', { size: 14, bold: true }),
    ],
};
