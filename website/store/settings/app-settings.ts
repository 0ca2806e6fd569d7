import type { Database } from '../db';
import { layerCatalogueDefaults as catalogue, type LayerTree } from '../ports/layer-catalogue';
import type { DistanceUnits, TemperatureUnits, VelocityUnits } from '../../shell/units';
import { Setting, SettingInitOnFirstLoad } from './setting';
import { basemapIdOr, layerTreeValidator, oneOf, subsetOf } from './validators';

export type AdditionalDataset = 'speed' | 'hr' | 'cad' | 'atemp' | 'power';
export type ElevationFill = 'slope' | 'surface' | 'highway' | undefined;
export type RoutingProfile =
    'bike' | 'racing_bike' | 'gravel_bike' | 'mountain_bike' | 'foot' | 'motorcycle' | 'water' | 'railway';
export type StreetViewSource = 'mapillary' | 'google';

/** The width is fixed once, when the settings are created: wider lines are easier to touch on small screens. */
function initialLineWidth(): number {
    return typeof window !== 'undefined' && window.innerWidth < 600 ? 8 : 5;
}

function basemapSetting(key: string): Setting<string> {
    return new Setting(key, catalogue.defaultBasemap, basemapIdOr(catalogue.basemapStyles, catalogue.defaultBasemap));
}

/** A layer tree that always comes back in the catalogue's shape. */
function layerTreeSetting(
    key: string,
    defaultValue: LayerTree,
    reference: LayerTree = defaultValue,
): Setting<LayerTree> {
    return new Setting(key, defaultValue, layerTreeValidator(reference));
}

function createAppSettings() {
    const members = {
        distanceUnits: new Setting<DistanceUnits>(
            'distanceUnits',
            'metric',
            oneOf<DistanceUnits>(['metric', 'imperial', 'nautical'], 'metric'),
        ),
        velocityUnits: new Setting<VelocityUnits>(
            'velocityUnits',
            'speed',
            oneOf<VelocityUnits>(['speed', 'pace'], 'speed'),
        ),
        temperatureUnits: new Setting<TemperatureUnits>(
            'temperatureUnits',
            'celsius',
            oneOf<TemperatureUnits>(['celsius', 'fahrenheit'], 'celsius'),
        ),
        elevationProfile: new Setting<boolean>('elevationProfile', true),
        additionalDatasets: new Setting<AdditionalDataset[]>(
            'additionalDatasets',
            [],
            subsetOf<AdditionalDataset>(['speed', 'hr', 'cad', 'atemp', 'power']),
        ),
        elevationFill: new Setting<ElevationFill>(
            'elevationFill',
            undefined,
            oneOf<ElevationFill>(['slope', 'surface', 'highway', undefined], undefined),
        ),
        treeFileView: new Setting<boolean>('fileView', false),
        minimizeRoutingMenu: new Setting<boolean>('minimizeRoutingMenu', false),
        routing: new Setting<boolean>('routing', true),
        routingProfile: new Setting<RoutingProfile>(
            'routingProfile',
            'bike',
            oneOf<RoutingProfile>(
                ['bike', 'racing_bike', 'gravel_bike', 'mountain_bike', 'foot', 'motorcycle', 'water', 'railway'],
                'bike',
            ),
        ),
        privateRoads: new Setting<boolean>('privateRoads', false),
        currentBasemap: basemapSetting('currentBasemap'),
        previousBasemap: basemapSetting('previousBasemap'),
        selectedBasemapTree: layerTreeSetting('selectedBasemapTree', catalogue.defaultBasemapTree),
        currentOverlays: new SettingInitOnFirstLoad<LayerTree>(
            'currentOverlays',
            catalogue.defaultOverlays,
            layerTreeValidator(catalogue.defaultOverlays),
        ),
        previousOverlays: layerTreeSetting('previousOverlays', catalogue.defaultOverlays),
        selectedOverlayTree: layerTreeSetting('selectedOverlayTree', catalogue.defaultOverlayTree),
        currentOverpassQueries: new SettingInitOnFirstLoad<LayerTree>(
            'currentOverpassQueries',
            catalogue.defaultOverpassQueries,
            layerTreeValidator(catalogue.overpassTree),
        ),
        selectedOverpassTree: layerTreeSetting(
            'selectedOverpassTree',
            catalogue.defaultOverpassTree,
            catalogue.overpassTree,
        ),
        opacities: new Setting<Record<string, number>>('opacities', catalogue.defaultOpacities),
        customLayers: new Setting<Record<string, unknown>>('customLayers', {}),
        customBasemapOrder: new Setting<string[]>('customBasemapOrder', []),
        customOverlayOrder: new Setting<string[]>('customOverlayOrder', []),
        terrainSource: new Setting<string>(
            'terrainSource',
            catalogue.defaultTerrainSource,
            oneOf(['mapterhorn'], catalogue.defaultTerrainSource),
        ),
        directionMarkers: new Setting<boolean>('directionMarkers', false),
        distanceMarkers: new Setting<boolean>('distanceMarkers', false),
        streetViewSource: new Setting<StreetViewSource>(
            'streetViewSource',
            'mapillary',
            oneOf<StreetViewSource>(['mapillary', 'google'], 'mapillary'),
        ),
        fileOrder: new Setting<string[]>('fileOrder', []),
        defaultOpacity: new Setting<number>('defaultOpacity', 0.7),
        defaultWidth: new Setting<number>('defaultWidth', initialLineWidth()),
        bottomPanelSize: new Setting<number>('bottomPanelSize', 170),
        rightPanelSize: new Setting<number>('rightPanelSize', 240),
    };
    const all: Setting<unknown>[] = Object.values(members);
    return {
        ...members,
        connectToDatabase(db: Database): void {
            for (const setting of all) setting.connectToDatabase(db);
        },
        disconnectFromDatabase(): void {
            for (const setting of all) setting.disconnectFromDatabase();
        },
        /** Gives the settings that start empty their initial values, for views without a database. */
        initialize(): void {
            for (const setting of all) if (setting instanceof SettingInitOnFirstLoad) setting.initialize();
        },
    };
}

export type AppSettings = ReturnType<typeof createAppSettings>;

export const appSettings: AppSettings = createAppSettings();
