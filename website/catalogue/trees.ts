import { leaves, withEveryLeaf, withLeavesOn, type LayerTree } from './layer-tree';

/** Every basemap, grouped as the menus show them. */
export const basemapTree: LayerTree = {
    basemaps: {
        world: leaves(
            'libertyTopo',
            'libertySatellite',
            'osm',
            'osmTopo',
            'esriSatellite',
            'openStreetMap',
            'openTopoMap',
            'openHikingMap',
            'cyclOSM',
            'utagawaVTT',
        ),
        countries: {
            belgium: leaves('ignBe'),
            bulgaria: leaves('bgMountains'),
            finland: leaves('finlandTopo'),
            france: leaves('ignFrPlan', 'ignFrTopo', 'ignFrScan25', 'ignFrSatellite'),
            new_zealand: leaves('linz', 'linzTopo'),
            norway: leaves('norwayTopo'),
            spain: leaves('ignEs', 'ignEsSatellite', 'icgcTopo', 'icgcStandard', 'icgcOrto'),
            switzerland: leaves('swisstopoRaster', 'swisstopoVector', 'swisstopoSatellite'),
            united_kingdom: leaves('ordnanceSurvey'),
            united_states: leaves('usgs'),
        },
    },
};

/** Every overlay, grouped as the menus show them. */
export const overlayTree: LayerTree = {
    overlays: {
        world: {
            waymarked_trails: leaves(
                'waymarkedTrailsHiking',
                'waymarkedTrailsCycling',
                'waymarkedTrailsMTB',
                'waymarkedTrailsSkating',
                'waymarkedTrailsHorseRiding',
                'waymarkedTrailsWinter',
            ),
            ...leaves('bikerouterGravel', 'cyclOSMlite', 'mapterhornHillshade', 'slopeAngle', 'openRailwayMap'),
        },
        countries: {
            france: leaves('ignFrCadastre', 'ignSlope', 'ignSkiTouring'),
            switzerland: leaves(
                'swisstopoSlope',
                'swisstopoHiking',
                'swisstopoHikingClosures',
                'swisstopoCycling',
                'swisstopoCyclingClosures',
                'swisstopoMountainBike',
                'swisstopoMountainBikeClosures',
                'swisstopoSkiTouring',
            ),
        },
    },
};

/** Every point-of-interest query, grouped by theme. */
export const overpassTree: LayerTree = {
    points_of_interest: {
        food: leaves('bakery', 'food-store', 'eat-and-drink'),
        amenities: leaves('toilets', 'water', 'shower', 'shelter', 'barrier', 'cemetery'),
        tourism: leaves('attraction', 'viewpoint', 'hotel', 'campsite', 'hut', 'picnic', 'summit', 'pass', 'climbing'),
        bicycle: leaves('bicycle-parking', 'bicycle-rental', 'bicycle-shop'),
        'public-transport': leaves('railway-station', 'tram-stop', 'bus-stop', 'ferry'),
        motorized: leaves('fuel-station', 'parking', 'garage', 'charging-station', 'camper-site'),
    },
};

/** Nothing shown at first. */
export const defaultOverlays = withEveryLeaf(overlayTree, false);
export const defaultOverpassQueries = withEveryLeaf(overpassTree, false);

/** What the menus offer at first. */
export const defaultBasemapTree = withLeavesOn(basemapTree, [
    'libertyTopo',
    'libertySatellite',
    'osm',
    'osmTopo',
    'openStreetMap',
    'openTopoMap',
    'openHikingMap',
    'cyclOSM',
    'utagawaVTT',
    'icgcTopo',
    'icgcStandard',
    'icgcOrto',
]);
export const defaultOverlayTree = withLeavesOn(overlayTree, [
    'waymarkedTrailsHiking',
    'waymarkedTrailsCycling',
    'waymarkedTrailsMTB',
    'slopeAngle',
]);
export const defaultOverpassTree = withLeavesOn(overpassTree, [
    'bakery',
    'food-store',
    'eat-and-drink',
    'toilets',
    'water',
    'hotel',
    'campsite',
    'hut',
    'summit',
    'pass',
    'bicycle-shop',
    'railway-station',
    'tram-stop',
    'bus-stop',
]);
