export {
    extensionAPI,
    ExtensionAPI,
    EXTENSION_PREFIX,
    type ExtensionHost,
    type ExtensionOverlay,
} from './extension-api';
