// What the layer menus change in the settings: the chosen basemap, overlay opacities, and the choices that
// must stay among what the menus offer.
import type { Map as MapLibreMap } from 'maplibre-gl';
import { get } from 'svelte/store';
import { appSettings } from '../../store/settings/app-settings';
import { defaultBasemap, flattenLayerTree, isLayerSelected, type LayerTree } from '../../catalogue';
import type { CustomLayer } from './custom-layers';
import { whileStyleLoaded } from '../overlay';

/** The chosen basemap becomes current; the one it replaces is kept for switching back. */
export function chooseBasemap(id: string): void {
    const current = appSettings.currentBasemap.latest;
    if (current === id) return;
    appSettings.previousBasemap.set(current);
    appSettings.currentBasemap.set(id);
}

/** A copy of the tree whose leaves that are on but not offered are switched off; the same tree when none is. */
function onlyOffered(choices: LayerTree, offered: LayerTree): LayerTree {
    const offeredIds = flattenLayerTree(offered);
    let changed = false;
    const walk = (tree: LayerTree): LayerTree => {
        const copy: LayerTree = {};
        for (const [key, value] of Object.entries(tree)) {
            if (typeof value === 'object') copy[key] = walk(value);
            else if (value && offeredIds[key] !== true) {
                copy[key] = false;
                changed = true;
            } else copy[key] = value;
        }
        return copy;
    };
    const result = walk(choices);
    return changed ? result : choices;
}

/** A copy of the tree with every leaf of that id switched on. */
function withLeafOn(tree: LayerTree, id: string): LayerTree {
    const copy: LayerTree = {};
    for (const [key, value] of Object.entries(tree))
        copy[key] = typeof value === 'object' ? withLeafOn(value, id) : key === id || value;
    return copy;
}

/** Switches off what the menus no longer offer; the basemap falls back to the default one, offered again when needed. */
export function keepChoicesOffered(): void {
    const settings = appSettings;
    const basemaps = settings.selectedBasemapTree.latest;
    if (!isLayerSelected(basemaps, settings.currentBasemap.latest)) {
        if (!isLayerSelected(basemaps, defaultBasemap))
            settings.selectedBasemapTree.set(withLeafOn(basemaps, defaultBasemap));
        settings.currentBasemap.set(defaultBasemap);
    }
    for (const [current, offered] of [
        [settings.currentOverlays, settings.selectedOverlayTree],
        [settings.currentOverpassQueries, settings.selectedOverpassTree],
    ] as const) {
        const choices = current.latest;
        if (!choices) continue;
        const kept = onlyOffered(choices, offered.latest);
        if (kept !== choices) current.set(kept);
    }
}

/** The stored opacity of an overlay, 1 when none is stored. */
export const overlayOpacity = (id: string): number => get(appSettings.opacities)?.[id] ?? 1;

/**
 * Stores an overlay's opacity. A shown overlay's layer is taken off the map first, so that the style manager
 * adds it again with the new value.
 */
export function setOverlayOpacity(map: MapLibreMap | undefined, id: string, opacity: number): void {
    if (map && flattenLayerTree(appSettings.currentOverlays.latest ?? {})[id] === true) {
        // A style being replaced adds the overlay with the stored value on its own load.
        whileStyleLoaded(() => {
            if (map.getLayer(id)) map.removeLayer(id);
        });
    }
    appSettings.opacities.update((opacities) => ({ ...opacities, [id]: opacity }));
}

export interface OverlayChoice {
    id: string;
    label: string;
}

/** The overlays whose opacity can be set: those the menus offer, then every custom overlay, by name. */
export function opacityChoices(
    offered: LayerTree,
    layers: Record<string, CustomLayer>,
    label: (id: string) => string,
): OverlayChoice[] {
    const catalogue = Object.entries(flattenLayerTree(offered))
        .filter(([id, on]) => on && !Object.hasOwn(layers, id))
        .map(([id]) => ({ id, label: label(id) }));
    const custom = Object.values(layers)
        .filter((layer) => layer.layerType === 'overlay')
        .map((layer) => ({ id: layer.id, label: layer.name }));
    return [...catalogue, ...custom];
}
