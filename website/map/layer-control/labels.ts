import type { CustomLayer } from './custom-layers';

export interface LabelSources {
    customLayers: Record<string, CustomLayer>;
    isLayerFromExtension: (id: string) => boolean;
    getLayerName: (id: string) => string;
    translate: (key: string, fallback?: string) => string;
}

/** A layer's name in the menus: the user's name for a custom layer, the extension's for its own, else the catalogue's. */
export function layerLabel(
    id: string,
    { customLayers, isLayerFromExtension, getLayerName, translate }: LabelSources,
): string {
    if (Object.hasOwn(customLayers, id)) return customLayers[id].name;
    if (isLayerFromExtension(id)) return getLayerName(id);
    return translate('layers.label.' + id);
}

/** A group's title: the catalogue's text, else the group's key. */
export const groupLabel = (key: string, translate: LabelSources['translate']): string =>
    translate('layers.label.' + key, key);
