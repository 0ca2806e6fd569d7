export { db, Database, DATABASE_NAME, type StepRecord, type StoredFile } from './db';
export { appSettings, type AppSettings } from './settings/app-settings';
export { Setting, SettingInitOnFirstLoad } from './settings/setting';
export {
    oneOf,
    subsetOf,
    basemapIdOr,
    layerTreeValidator,
    mergeLayerTree,
    type Validator,
} from './settings/validators';
export {
    fileStateCollection,
    GPXFileStateCollection,
    GPXFileStateCollectionObserver,
    type FileStateMap,
} from './files/collection';
export { GPXFileState, type FileStateValue } from './files/file-state';
export { GPXStatisticsTree, type LngLatBox } from './files/statistics-tree';
export {
    computeAnchorPoints,
    computeAnchorZoom,
    updateAnchorPoints,
    MIN_ANCHOR_ZOOM,
    MAX_ANCHOR_ZOOM,
} from './files/anchors';
export { selection, SelectionStore, copied, cut } from './selection/selection';
export { SelectionTree } from './selection/selection-tree';
export { applyToOrderedItemsFromFile } from './selection/ordered-items';
export { SelectionChangeObserver } from './selection/selection-observer';
export { gpxStatistics, slicedGPXStatistics, hoveredPoint } from './selection/statistics';
export {
    fileActionManager,
    FileActionManager,
    type DraftMap,
    type DraftFile,
    type DocumentMap,
} from './history/file-action-manager';
export { MAX_PATCHES } from './history/stored-steps';
export { toast, provideToast, type Toast } from '../shell/ports/toast';
export { layerCatalogueDefaults, type LayerCatalogueDefaults, type LayerTree } from './ports/layer-catalogue';
export { translate, provideTranslation, type Translate } from '../shell/ports/i18n';
export { fileActions, getFileIds, SplitType, splitAs } from './actions';
export {
    loadFile,
    loadFiles,
    reportFileTooLarge,
    newGPXFile,
    createFile,
    triggerFileInput,
    pasteSelection,
    moveItems,
    boundsManager,
    MAX_GPX_FILE_BYTES,
    type GPXSource,
} from './loading';
export { track, provideAnalytics, type TrackEvent } from '../shell/ports/analytics';
export { mapView, type MapView, type BoundsBox, type FitOptions } from './ports/map-view';
export { openTool, provideToolOpener, type ToolName, type ToolOpener } from './ports/tool';
export { lookUpElevations, provideElevationLookup, type ElevationLookup } from './ports/terrain';
