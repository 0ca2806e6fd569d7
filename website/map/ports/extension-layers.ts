// What the layer menus need of the browser-extension interface: which overlays an extension added and what
// they are called. The interface installs its stores with `provideExtensionLayers`; until then no layer
// comes from an extension.
import { derived, writable, type Readable } from 'svelte/store';

export interface ExtensionLayers {
    isLayerFromExtension: Readable<(id: string) => boolean>;
    getLayerName: Readable<(id: string) => string>;
}

const provided = writable<ExtensionLayers | undefined>(undefined);

export function provideExtensionLayers(layers: ExtensionLayers): void {
    provided.set(layers);
}

export const isLayerFromExtension: Readable<(id: string) => boolean> = derived(provided, (layers, set) =>
    layers ? layers.isLayerFromExtension.subscribe(set) : set(() => false),
);

export const getLayerName: Readable<(id: string) => string> = derived(provided, (layers, set) =>
    layers ? layers.getLayerName.subscribe(set) : set(() => ''),
);
