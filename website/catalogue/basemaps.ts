import { PUBLIC_FINLAND_KEY, PUBLIC_IGN_FR_KEY, PUBLIC_LINZ_KEY, PUBLIC_ORDNANCE_SURVEY_KEY } from '../settings/build';
import { credit, mirrors, osmCredit, query, rasterStyle, type LayerDefinition } from './definitions';
import { ignFrPlan, ignFrSatellite, ignFrTopo } from './embedded/ign';
import { ignFrCredit, swisstopoCredit } from './credits';

const esriImagery = {
    tiles: [
        'https://server.arcgisonline.com/arcgis/rest/services/World_Imagery/MapServer/WMTS/tile/1.0.0/World_Imagery/default/default028mm/{z}/{y}/{x}.jpg',
    ],
    tileSize: 256,
    maxzoom: 19,
    attribution: credit(
        '&copy; Esri, Vantor, Earthstar Geographics, and the GIS User Community',
        'https://www.esri.com/',
    ),
};

const icgcCredit = credit('&copy; ICGC', 'https://www.icgc.cat/');
const ignEsCredit = credit('&copy; IGN', 'https://www.ign.es/');

const ignEsWmts = (path: string, layer: string) =>
    `https://www.ign.es/wmts/${path}?` +
    query({
        layer,
        style: 'default',
        tilematrixset: 'GoogleMapsCompatible',
        Service: 'WMTS',
        Request: 'GetTile',
        Version: '1.0.0',
        Format: 'image/jpeg',
        TileMatrix: '{z}',
        TileCol: '{x}',
        TileRow: '{y}',
    });

/** Every basemap the program offers, by id. */
export const basemapStyles: Record<string, LayerDefinition> = {
    libertyTopo: 'https://tiles.openfreemap.org/styles/liberty',
    libertySatellite: rasterStyle('libertySatellite', esriImagery),
    osm: 'https://tiles.openfreemap.org/styles/bright',
    osmTopo: 'https://tiles.openfreemap.org/styles/positron',
    esriSatellite: rasterStyle('esriSatellite', esriImagery),
    openStreetMap: rasterStyle('openStreetMap', {
        tiles: mirrors(['a', 'b', 'c'], (h) => `https://${h}.tile.openstreetmap.org/{z}/{x}/{y}.png`),
        maxzoom: 19,
        attribution: osmCredit,
    }),
    openTopoMap: rasterStyle('openTopoMap', {
        tiles: mirrors(['a', 'b', 'c'], (h) => `https://${h}.tile.opentopomap.org/{z}/{x}/{y}.png`),
        maxzoom: 17,
        attribution: `${credit('&copy; OpenTopoMap', 'https://www.opentopomap.org')} ${osmCredit}`,
    }),
    openHikingMap: rasterStyle('openHikingMap', {
        tiles: ['https://maps.refuges.info/hiking/{z}/{x}/{y}.png'],
        maxzoom: 18,
        attribution: `${credit('sly', 'https://wiki.openstreetmap.org/wiki/Hiking/mri')} ${osmCredit}`,
    }),
    cyclOSM: rasterStyle('cyclOSM', {
        tiles: mirrors(['a', 'b', 'c'], (h) => `https://${h}.tile-cyclosm.openstreetmap.fr/cyclosm/{z}/{x}/{y}.png`),
        maxzoom: 18,
        attribution: `${credit('&copy; CyclOSM', 'https://www.cyclosm.org')} ${osmCredit}`,
    }),
    utagawaVTT: 'https://tiles.utagawavtt.com/styles/utagawavtt/style.json',
    swisstopoRaster: rasterStyle('swisstopoRaster', {
        tiles: ['https://wmts.geo.admin.ch/1.0.0/ch.swisstopo.pixelkarte-farbe/default/current/3857/{z}/{x}/{y}.jpeg'],
        tileSize: 128,
        maxzoom: 19,
        attribution: swisstopoCredit,
    }),
    swisstopoVector: 'https://vectortiles.geo.admin.ch/styles/ch.swisstopo.basemap.vt/style.json',
    swisstopoSatellite: 'https://vectortiles.geo.admin.ch/styles/ch.swisstopo.imagerybasemap.vt/style.json',
    linz: `https://basemaps.linz.govt.nz/v1/styles/topographic-v2.json?${query({ api: PUBLIC_LINZ_KEY })}`,
    linzTopo: rasterStyle('linzTopo', {
        tiles: [
            `https://basemaps.linz.govt.nz/v1/tiles/topo-raster/WebMercatorQuad/{z}/{x}/{y}.webp?${query({ api: PUBLIC_LINZ_KEY })}`,
        ],
        maxzoom: 16,
        attribution: `${credit('&copy; LINZ CC BY 4.0', 'https://www.linz.govt.nz/')} &copy; Imagery Basemap contributors`,
    }),
    ignBe: rasterStyle('ignBe', {
        tiles: ['https://cartoweb.wmts.ngi.be/1.0.0/topo/default/3857/{z}/{y}/{x}.png'],
        maxzoom: 17,
        attribution: credit('&copy; IGN/NGI', 'https://www.ngi.be/'),
    }),
    ignFrPlan,
    ignFrTopo,
    ignFrScan25: rasterStyle('ignFrScan25', {
        tiles: [
            'https://data.geopf.fr/private/wmts?' +
                query({
                    SERVICE: 'WMTS',
                    VERSION: '1.0.0',
                    REQUEST: 'GetTile',
                    TILEMATRIXSET: 'PM',
                    TILEMATRIX: '{z}',
                    TILECOL: '{x}',
                    TILEROW: '{y}',
                    LAYER: 'GEOGRAPHICALGRIDSYSTEMS.MAPS.SCAN25TOUR',
                    FORMAT: 'image/jpeg',
                    STYLE: 'normal',
                    apikey: PUBLIC_IGN_FR_KEY,
                }),
        ],
        maxzoom: 16,
        attribution: ignFrCredit,
    }),
    ignFrSatellite,
    ignEs: rasterStyle('ignEs', { tiles: [ignEsWmts('mapa-raster', 'MTN')], maxzoom: 20, attribution: ignEsCredit }),
    ignEsSatellite: rasterStyle('ignEsSatellite', {
        tiles: [ignEsWmts('pnoa-ma', 'OI.OrthoimageCoverage')],
        maxzoom: 20,
        attribution: ignEsCredit,
    }),
    icgcTopo: rasterStyle('icgcTopo', {
        tiles: ['https://geoserveis.icgc.cat/servei/catalunya/mapa-base/wmts/topografic/MON3857NW/{z}/{x}/{y}.png'],
        maxzoom: 19,
        attribution: icgcCredit,
    }),
    icgcStandard: 'https://geoserveis.icgc.cat/contextmaps/icgc_mapa_estandard.json',
    icgcOrto: rasterStyle('icgcOrto', {
        tiles: ['https://geoserveis.icgc.cat/servei/catalunya/mapa-base/wmts/orto/MON3857NW/{z}/{x}/{y}.png'],
        maxzoom: 19,
        attribution: icgcCredit,
    }),
    ordnanceSurvey: `https://api.os.uk/maps/vector/v1/vts/resources/styles?${query({ srs: '3857', key: PUBLIC_ORDNANCE_SURVEY_KEY })}`,
    norwayTopo: rasterStyle('norwayTopo', {
        tiles: ['https://cache.kartverket.no/v1/wmts/1.0.0/topo/default/webmercator/{z}/{y}/{x}.png'],
        maxzoom: 20,
        attribution: credit('&copy; Geonorge', 'https://www.geonorge.no/'),
    }),
    finlandTopo: rasterStyle('finlandTopo', {
        tiles: [
            'https://avoin-karttakuva.maanmittauslaitos.fi/avoin/wmts?' +
                query({
                    layer: 'maastokartta',
                    style: 'default',
                    tilematrixset: 'WGS84_Pseudo-Mercator',
                    Service: 'WMTS',
                    Request: 'GetTile',
                    Version: '1.0.0',
                    Format: 'image/png',
                    TileMatrix: '{z}',
                    TileCol: '{x}',
                    TileRow: '{y}',
                    'api-key': PUBLIC_FINLAND_KEY,
                }),
        ],
        maxzoom: 18,
        attribution: credit('&copy; Maanmittauslaitos', 'https://www.maanmittauslaitos.fi/'),
    }),
    bgMountains: rasterStyle('bgMountains', {
        tiles: ['https://bgmtile.kade.si/{z}/{x}/{y}.png'],
        maxzoom: 19,
        attribution: [
            credit('BGM Legend', 'https://bgmountains.org/legend'),
            credit('CART Lab', 'https://cart.uni-plovdiv.net/'),
            credit('BGM team', 'https://bgmountains.org/'),
            credit('&copy; CC BY-SA 4.0', 'https://creativecommons.org/licenses/by-sa/4.0/'),
            credit('Garmin version', 'https://bgmountains.org/garmin'),
        ].join(', '),
    }),
    usgs: rasterStyle('usgs', {
        tiles: [
            'https://basemap.nationalmap.gov/arcgis/rest/services/USGSTopo/MapServer/tile/{z}/{y}/{x}?blankTile=false',
        ],
        maxzoom: 16,
        attribution: credit('&copy; USGS', 'https://www.usgs.gov/'),
    }),
};

/** The basemap shown before the user picks one. */
export const defaultBasemap = 'libertyTopo';
