import type { SourceSpecification } from 'maplibre-gl';
import { terrainTileJsonUrl } from '../settings/build';
import { ignFrCredit, swisstopoCredit } from './credits';
import { credit, mirrors, osmCredit, query, rasterStyle, type LayerDefinition } from './definitions';
import { bikerouterGravel } from './embedded/bikerouter-gravel';

const swisstopoWmts = (layer: string, format = 'png') =>
    `https://wmts.geo.admin.ch/1.0.0/${layer}/default/current/3857/{z}/{x}/{y}.${format}`;

const swisstopoWms = (layers: string) =>
    'https://wms.geo.admin.ch/?' +
    query({
        version: '1.3.0',
        service: 'WMS',
        request: 'GetMap',
        sld_version: '1.1.0',
        layers,
        format: 'image/png',
        STYLE: 'default',
        bbox: '{bbox-epsg-3857}',
        width: '256',
        height: '256',
        crs: 'EPSG:3857',
        transparent: 'true',
    });

const ignFrWmts = (layer: string) =>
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
        FORMAT: 'image/png',
        STYLE: 'normal',
    });

const swisstopo = (id: string, tiles: string, maxzoom?: number) =>
    rasterStyle(id, { tiles: [tiles], maxzoom, attribution: swisstopoCredit });
const ignFr = (id: string, layer: string, maxzoom?: number) =>
    rasterStyle(id, { tiles: [ignFrWmts(layer)], maxzoom, attribution: ignFrCredit });
const waymarked = (id: string, path: string) =>
    rasterStyle(id, {
        tiles: [`https://tile.waymarkedtrails.org/${path}/{z}/{x}/{y}.png`],
        maxzoom: 18,
        attribution: credit('&copy; Waymarked Trails', 'https://waymarkedtrails.org'),
    });

const mapterhornCredit = credit('&copy; Mapterhorn', 'https://mapterhorn.com/');

/** The one terrain source of the program: elevation tiles in the terrarium encoding. */
export const terrainSources: Record<string, SourceSpecification> = {
    mapterhorn: { type: 'raster-dem', url: terrainTileJsonUrl, encoding: 'terrarium' },
};
export const defaultTerrainSource = 'mapterhorn';

/** Every overlay the program offers, by id. */
export const overlayStyles: Record<string, LayerDefinition> = {
    cyclOSMlite: rasterStyle('cyclOSMlite', {
        tiles: mirrors(
            ['a', 'b', 'c'],
            (h) => `https://${h}.tile-cyclosm.openstreetmap.fr/cyclosm-lite/{z}/{x}/{y}.png`,
        ),
        maxzoom: 17,
        attribution: `${credit('&copy; CyclOSM', 'https://www.cyclosm.org')} ${osmCredit}`,
    }),
    bikerouterGravel,
    openRailwayMap: rasterStyle('openRailwayMap', {
        tiles: ['https://tiles.openrailwaymap.org/standard/{z}/{x}/{y}.png'],
        maxzoom: 19,
        attribution:
            `Data ${credit('&copy; OpenStreetMap contributors', 'https://www.openstreetmap.org/copyright')}, ` +
            `Style: ${credit('CC-BY-SA 2.0', 'https://creativecommons.org/licenses/by-sa/2.0/')} ` +
            credit('OpenRailwayMap', 'https://www.openrailwaymap.org/'),
    }),
    mapterhornHillshade: {
        version: 8,
        sources: { mapterhornHillshade: { type: 'raster-dem', url: terrainTileJsonUrl, encoding: 'terrarium' } },
        layers: [{ id: 'mapterhornHillshade', type: 'hillshade', source: 'mapterhornHillshade' }],
    },
    slopeAngle: rasterStyle('slopeAngle', {
        tiles: ['gpxslope://{z}/{x}/{y}'],
        tileSize: 512,
        minzoom: 10,
        maxzoom: 15,
        attribution: mapterhornCredit,
    }),
    swisstopoSlope: swisstopo('swisstopoSlope', swisstopoWmts('ch.swisstopo.hangneigung-ueber_30'), 17),
    swisstopoHiking: swisstopo('swisstopoHiking', swisstopoWmts('ch.swisstopo.swisstlm3d-wanderwege'), 18),
    swisstopoHikingClosures: swisstopo(
        'swisstopoHikingClosures',
        swisstopoWms('ch.astra.wanderland-sperrungen_umleitungen'),
    ),
    swisstopoCycling: swisstopo('swisstopoCycling', swisstopoWmts('ch.astra.veloland'), 18),
    swisstopoCyclingClosures: swisstopo(
        'swisstopoCyclingClosures',
        swisstopoWms('ch.astra.veloland-sperrungen_umleitungen'),
    ),
    swisstopoMountainBike: swisstopo('swisstopoMountainBike', swisstopoWmts('ch.astra.mountainbikeland'), 18),
    swisstopoMountainBikeClosures: swisstopo(
        'swisstopoMountainBikeClosures',
        swisstopoWms('ch.astra.mountainbikeland-sperrungen_umleitungen'),
    ),
    swisstopoSkiTouring: swisstopo('swisstopoSkiTouring', swisstopoWmts('ch.swisstopo-karto.skitouren'), 17),
    ignFrCadastre: ignFr('ignFrCadastre', 'CADASTRALPARCELS.PARCELS', 20),
    ignSlope: ignFr('ignSlope', 'GEOGRAPHICALGRIDSYSTEMS.SLOPES.MOUNTAIN'),
    ignSkiTouring: ignFr('ignSkiTouring', 'TRACES.RANDO.HIVERNALE', 16),
    waymarkedTrailsHiking: waymarked('waymarkedTrailsHiking', 'hiking'),
    waymarkedTrailsCycling: waymarked('waymarkedTrailsCycling', 'cycling'),
    waymarkedTrailsMTB: waymarked('waymarkedTrailsMTB', 'mtb'),
    waymarkedTrailsSkating: waymarked('waymarkedTrailsSkating', 'skating'),
    waymarkedTrailsHorseRiding: waymarked('waymarkedTrailsHorseRiding', 'riding'),
    waymarkedTrailsWinter: waymarked('waymarkedTrailsWinter', 'slopes'),
};

/** Opacity of the overlays that would hide the basemap when fully opaque. */
export const defaultOpacities: Record<string, number> = {
    ignFrCadastre: 0.5,
    ignSlope: 0.4,
    swisstopoSlope: 0.4,
    slopeAngle: 0.65,
};

/** Where a fetched style holds it, the style manager puts the configured map key. */
export const mapKeyPlaceholder = 'MAPTILER_KEY';
