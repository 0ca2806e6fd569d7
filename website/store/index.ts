export { db, Database, DATABASE_NAME, type StepRecord, type StoredFile } from './db';
export { appSettings, type AppSettings } from './settings/app-settings';
export { Setting, SettingInitOnFirstLoad } from './settings/setting';
export { oneOf, subsetOf, basemapIdOr, layerTreeValidator, mergeLayerTree, type Validator } from './settings/validators';
export { toast, provideToast, type Toast } from './ports/toast';
export { layerCatalogueDefaults, type LayerCatalogueDefaults, type LayerTree } from './ports/layer-catalogue';
export { translate, provideTranslation, type Translate } from './ports/i18n';
