// The user's own basemaps and overlays: building them from the editor's form, and keeping the settings that
// list, order and choose them in step when one is saved, deleted or moved.
import type { StyleSpecification } from 'maplibre-gl';
import { get } from 'svelte/store';
import { appSettings } from '../../store/settings/app-settings';
import { defaultBasemap, removeLayerKey, type LayerDefinition, type LayerTree } from '../../catalogue';

export type CustomLayerType = 'basemap' | 'overlay';

export interface CustomLayer {
    id: string;
    name: string;
    tileUrls: string[];
    maxZoom: number;
    layerType: CustomLayerType;
    resourceType: 'raster' | 'vector';
    value: LayerDefinition;
}

/** What the editor's form holds; the maximum zoom may still be the text of a number input. */
export interface CustomLayerForm {
    name: string;
    tileUrls: string[];
    maxZoom: number | string | null;
    layerType: CustomLayerType;
}

/** Why a form cannot be saved; nothing is changed then. */
export type CustomLayerProblem = 'url' | 'max_zoom';

export const MAX_ZOOM_LIMIT = 22;
export const DEFAULT_MAX_ZOOM = 20;

const GROUP = 'custom';
const ID_PREFIX = 'custom-';

export const isVectorAddress = (address: string): boolean => address.includes('.json');

/** Stored layers by id; whatever is stored under a key that is no layer record is skipped. */
export function customLayers(): Record<string, CustomLayer> {
    const stored = (get(appSettings.customLayers) ?? {}) as Record<string, unknown>;
    return Object.fromEntries(
        Object.entries(stored).filter(([, value]) => value !== null && typeof value === 'object'),
    ) as Record<string, CustomLayer>;
}

/** "custom-" and the smallest number not yet taken. */
export function nextCustomLayerId(layers: Record<string, unknown>): string {
    let n = 0;
    while (Object.hasOwn(layers, ID_PREFIX + n)) n++;
    return ID_PREFIX + n;
}

// A tile address is a web template: http or https, a host, and no white space or control characters.
// eslint-disable-next-line no-control-regex -- control characters are what it refuses
const WEB_TEMPLATE = /^https?:\/\/[^\s/?#\\]+[^\s\u0000-\u001f\u007f]*$/i;

/** The addresses as they will be stored, or undefined when one cannot be decoded or is no web template. */
export function checkedAddresses(typed: readonly string[]): string[] | undefined {
    const addresses: string[] = [];
    for (const text of typed) {
        let address: string;
        try {
            address = decodeURI(text.trim());
        } catch {
            return undefined;
        }
        if (!WEB_TEMPLATE.test(address)) return undefined;
        addresses.push(address);
    }
    return addresses.length > 0 ? addresses : undefined;
}

/** A whole zoom level in range, from a number or the text of a number input. */
export function checkedMaxZoom(typed: number | string | null): number | undefined {
    if (typed === null) return undefined;
    const text = typeof typed === 'number' ? String(typed) : typed.trim();
    if (text === '') return undefined;
    const value = Number(text);
    if (!Number.isFinite(value)) return undefined;
    const zoom = Math.trunc(value);
    return zoom >= 0 && zoom <= MAX_ZOOM_LIMIT ? zoom : undefined;
}

function rasterDefinition(id: string, tileUrls: string[], maxZoom: number): StyleSpecification {
    return {
        version: 8,
        sources: {
            [id]: {
                type: 'raster',
                tiles: tileUrls,
                tileSize: tileUrls.some((url) => url.includes('512')) ? 512 : 256,
                maxzoom: maxZoom,
            },
        },
        layers: [{ id, type: 'raster', source: id }],
    };
}

/** The layer the form describes under the given id, or the reason it cannot be. */
export function buildCustomLayer(id: string, form: CustomLayerForm): CustomLayer | { problem: CustomLayerProblem } {
    const tileUrls = checkedAddresses(form.tileUrls);
    if (!tileUrls) return { problem: 'url' };
    const vector = isVectorAddress(tileUrls[0]);
    // A style document brings its own zoom levels; the hidden field keeps whatever it held.
    const maxZoom = checkedMaxZoom(form.maxZoom) ?? (vector ? DEFAULT_MAX_ZOOM : undefined);
    if (maxZoom === undefined) return { problem: 'max_zoom' };
    return {
        id,
        name: form.name,
        tileUrls,
        maxZoom,
        layerType: form.layerType,
        resourceType: vector ? 'vector' : 'raster',
        value: vector ? tileUrls[0] : rasterDefinition(id, tileUrls, maxZoom),
    };
}

/** The group under that key, created (in place of a leaf too) when missing. */
function subgroup(tree: LayerTree, key: string): LayerTree {
    const value = tree[key];
    if (value && typeof value === 'object') return value;
    const group: LayerTree = {};
    tree[key] = group;
    return group;
}

/** A copy of the tree with the id switched on under top › custom. */
function withCustomLeaf(tree: LayerTree | undefined, top: string, id: string): LayerTree {
    const copy = structuredClone(tree ?? {});
    subgroup(subgroup(copy, top), GROUP)[id] = true;
    return copy;
}

const withoutKey = (tree: LayerTree, id: string): LayerTree => removeLayerKey(structuredClone(tree), id);
const appended = (order: string[], id: string): string[] => (order.includes(id) ? order : [...order, id]);

/** Takes a layer out of every setting that names it, then out of the stored layers. */
export function deleteCustomLayer(id: string): void {
    const layer = customLayers()[id];
    if (!layer) return;
    const settings = appSettings;
    if (layer.layerType === 'basemap') {
        if (settings.currentBasemap.latest === id) settings.currentBasemap.set(defaultBasemap);
        if (settings.previousBasemap.latest === id) settings.previousBasemap.set(defaultBasemap);
        settings.selectedBasemapTree.update((tree) => withoutKey(tree, id));
        settings.customBasemapOrder.update((order) => order.filter((entry) => entry !== id));
    } else {
        settings.currentOverlays.update((tree) => tree && withoutKey(tree, id));
        settings.previousOverlays.update((tree) => withoutKey(tree, id));
        settings.selectedOverlayTree.update((tree) => withoutKey(tree, id));
        settings.customOverlayOrder.update((order) => order.filter((entry) => entry !== id));
    }
    settings.customLayers.update((layers) => {
        const rest = { ...layers };
        delete rest[id];
        return rest;
    });
}

/**
 * Creates a layer, or updates the one with the given id, and offers and shows it. A form that cannot be
 * saved changes nothing and tells why.
 */
export function saveCustomLayer(form: CustomLayerForm, editedId?: string): CustomLayerProblem | undefined {
    const existing = editedId === undefined ? undefined : customLayers()[editedId];
    const id = existing ? editedId! : nextCustomLayerId(get(appSettings.customLayers) ?? {});
    const layer = buildCustomLayer(id, form);
    if ('problem' in layer) return layer.problem;

    // A changed kind moves the layer: it leaves the old kind's settings and comes back under the same id.
    if (existing && existing.layerType !== layer.layerType) deleteCustomLayer(id);

    const settings = appSettings;
    if (layer.layerType === 'basemap') {
        settings.selectedBasemapTree.update((tree) => withCustomLeaf(tree, 'basemaps', id));
        if (settings.currentBasemap.latest !== id) settings.currentBasemap.set(id);
        settings.customBasemapOrder.update((order) => appended(order, id));
    } else {
        settings.selectedOverlayTree.update((tree) => withCustomLeaf(tree, 'overlays', id));
        settings.currentOverlays.update((tree) => withCustomLeaf(tree, 'overlays', id));
        settings.customOverlayOrder.update((order) => appended(order, id));
    }
    settings.customLayers.update((layers) => ({ ...layers, [id]: layer }));
    return undefined;
}

const orderSetting = (kind: CustomLayerType) =>
    kind === 'basemap' ? appSettings.customBasemapOrder : appSettings.customOverlayOrder;

/** The ids of one kind in display order: the stored order first, then any layer it does not list yet. */
export function customLayerIds(
    kind: CustomLayerType,
    layers: Record<string, CustomLayer>,
    order: readonly string[],
): string[] {
    const ofKind = Object.keys(layers).filter((id) => layers[id].layerType === kind);
    return [...order.filter((id) => ofKind.includes(id)), ...ofKind.filter((id) => !order.includes(id))];
}

/** An empty order becomes the ids of every layer of that kind. */
export function fillCustomLayerOrders(): void {
    const layers = customLayers();
    for (const kind of ['basemap', 'overlay'] as const) {
        const setting = orderSetting(kind);
        if (setting.latest.length === 0) {
            const ids = customLayerIds(kind, layers, []);
            if (ids.length > 0) setting.set(ids);
        }
    }
}

/** Stores a new order and offers that kind's layers under "custom" in that order. */
export function reorderCustomLayers(kind: CustomLayerType, ids: string[]): void {
    orderSetting(kind).set(ids);
    const custom: LayerTree = Object.fromEntries(ids.map((id) => [id, true]));
    const [setting, top] =
        kind === 'basemap'
            ? ([appSettings.selectedBasemapTree, 'basemaps'] as const)
            : ([appSettings.selectedOverlayTree, 'overlays'] as const);
    setting.update((tree) => {
        const copy = structuredClone(tree ?? {});
        subgroup(copy, top)[GROUP] = custom;
        return copy;
    });
}
