// What the embed view's options change: the view's own settings, held in memory while the page lives.
import { isLayerSelected, toggleLayer } from '../../catalogue';
import { appSettings, fileStateCollection } from '../../store';
import type { AdditionalDataset, ElevationFill } from '../../store/settings/app-settings';
import type { EmbeddingOptions } from './options';

/**
 * The view never reads or writes the user's stored settings and open files: it keeps the defaults in
 * memory, with the overlays and point-of-interest choices given their starting values.
 */
export function startWithoutDatabase(): void {
    appSettings.disconnectFromDatabase();
    fileStateCollection.disconnectFromDatabase();
    appSettings.initialize();
}

/** Basemap, markers and units from the options; the basemap is offered in the layer menu too. */
export function applyEmbeddingSettings(options: EmbeddingOptions): void {
    appSettings.currentBasemap.set(options.basemap);
    const offered = appSettings.selectedBasemapTree.latest;
    if (!isLayerSelected(offered, options.basemap)) {
        appSettings.selectedBasemapTree.set(toggleLayer(structuredClone(offered), options.basemap));
    }
    appSettings.distanceMarkers.set(options.distanceMarkers);
    appSettings.directionMarkers.set(options.directionMarkers);
    appSettings.distanceUnits.set(options.distanceUnits);
    appSettings.velocityUnits.set(options.velocityUnits);
    appSettings.temperatureUnits.set(options.temperatureUnits);
}

/** The profile's additional data sets the options switch on, in the profile's order. */
export function profileDatasets(elevation: EmbeddingOptions['elevation']): AdditionalDataset[] {
    const chosen: [AdditionalDataset, boolean][] = [
        ['speed', elevation.speed],
        ['hr', elevation.hr],
        ['cad', elevation.cad],
        ['atemp', elevation.temp],
        ['power', elevation.power],
    ];
    return chosen.filter(([, on]) => on).map(([name]) => name);
}

export const profileFill = (elevation: EmbeddingOptions['elevation']): ElevationFill =>
    elevation.fill === 'none' ? undefined : elevation.fill;
