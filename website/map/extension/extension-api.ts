// The object a browser extension finds on the page as `window.tramvale`: it adds raster overlays of its own
// to the layer catalogue, the overlay menus and the map, orders and removes them, and takes them out of the
// persisted settings again when the page goes away.
import { derived, get, writable, type Readable, type Unsubscriber } from 'svelte/store';
import { map } from '../map-store';
import { whileStyleLoaded } from '../overlay';
import {
    isLayerSelected,
    overlayStyles,
    overlayTree,
    removeLayerKeys,
    type LayerDefinition,
    type LayerTree,
} from '../../catalogue';
import { rasterStyle } from '../../catalogue/definitions';
import { appSettings } from '../../store/settings/app-settings';
import type { Setting } from '../../store/settings/setting';
import { copyOverlayRecord, type ExtensionOverlay } from './overlay-record';

export type { ExtensionOverlay };

export const EXTENSION_PREFIX = 'extension-';
export const WINDOW_PROPERTY = 'tramvale';
const OVERLAYS_GROUP = 'overlays';
const DEFAULT_MAX_ZOOM = 22;

type LayerTreeSetting = Setting<LayerTree> | Setting<LayerTree | undefined>;
/** What the interface does on the map itself: take an overlay's layer and source away. */
interface MapLike {
    getLayer(id: string): unknown;
    removeLayer(id: string): unknown;
    getSource(id: string): unknown;
    removeSource(id: string): unknown;
}

/** What the interface works on: the overlay settings, the catalogue's overlay tables and the map. */
export interface ExtensionHost {
    currentOverlays: Setting<LayerTree | undefined>;
    previousOverlays: Setting<LayerTree>;
    selectedOverlayTree: Setting<LayerTree>;
    overlayStyles: Record<string, LayerDefinition>;
    overlayTree: LayerTree;
    map: Readable<MapLike | undefined> & { onLoad(callback: (map: MapLike) => void): void };
}

const isGroup = (value: unknown): value is LayerTree => typeof value === 'object' && value !== null;

/** The group under `overlays` named for the extension, created (in the given tree) when missing. */
function extensionGroup(tree: LayerTree, extensionName: string): LayerTree {
    if (!isGroup(tree[OVERLAYS_GROUP])) tree[OVERLAYS_GROUP] = {};
    const overlays = tree[OVERLAYS_GROUP] as LayerTree;
    if (!isGroup(overlays[extensionName])) overlays[extensionName] = {};
    return overlays[extensionName] as LayerTree;
}

function extensionIds(tree: LayerTree, found: string[] = []): string[] {
    for (const [key, value] of Object.entries(tree)) {
        if (isGroup(value)) extensionIds(value, found);
        else if (key.startsWith(EXTENSION_PREFIX)) found.push(key);
    }
    return found;
}

/** Changes a copy of the setting's latest tree: stored values are shared and never changed in place. */
function editTree(setting: LayerTreeSetting, edit: (tree: LayerTree) => void): void {
    (setting as Setting<LayerTree | undefined>).update((tree) => {
        const copy = structuredClone(tree ?? {});
        edit(copy);
        return copy;
    });
}

export class ExtensionAPI {
    readonly _overlays = writable(new Map<string, ExtensionOverlay>());
    readonly isLayerFromExtension: Readable<(id: string) => boolean> = derived(
        this._overlays,
        (overlays) => (id: string) => overlays.has(id),
    );
    readonly getLayerName: Readable<(id: string) => string> = derived(
        this._overlays,
        (overlays) => (id: string) => overlays.get(id)?.name ?? '',
    );
    private readonly _host: ExtensionHost;
    private _stalePurges: Unsubscriber[] = [];

    constructor(host: ExtensionHost) {
        this._host = host;
    }

    /**
     * Publishes the interface on the window once (read-only, not enumerable, not configurable) and takes
     * the overlays of an earlier page out of the settings when they load: an unload that could not finish
     * its writes must not leave them behind.
     */
    init(target: Window = window): void {
        this._purgeStaleIdsOnLoad();
        if (Object.hasOwn(target, WINDOW_PROPERTY)) return;
        Object.defineProperty(target, WINDOW_PROPERTY, {
            value: this,
            writable: false,
            enumerable: false,
            configurable: false,
        });
        target.addEventListener('beforeunload', () => this.destroy());
    }

    /** Fulfilled once the map has loaded and the shown overlays are known; never fails. */
    ensureLoaded(): Promise<void> {
        return new Promise((resolve) => {
            this._host.map.onLoad(() => {
                let done = false;
                let stop: Unsubscriber | undefined;
                // eslint-disable-next-line prefer-const -- the first call runs inside subscribe, before the assignment
                stop = this._host.currentOverlays.subscribe((overlays) => {
                    if (done || overlays === undefined) return;
                    done = true;
                    stop?.();
                    resolve();
                });
                if (done) stop();
            });
        });
    }

    getOverlayId(id: string): string {
        return EXTENSION_PREFIX + id;
    }

    addOrUpdateOverlay(given: ExtensionOverlay): void {
        const overlay = copyOverlayRecord(given);
        const id = this.getOverlayId(overlay.id);
        overlay.id = id;
        this._overlays.update((overlays) => new Map(overlays).set(id, overlay));

        const style = rasterStyle(id, {
            tiles: overlay.tileUrls,
            tileSize: overlay.tileUrls.some((url) => url.includes('512')) ? 512 : 256,
            maxzoom: overlay.maxZoom ?? DEFAULT_MAX_ZOOM,
        });
        this._host.overlayStyles[id] = style;
        extensionGroup(this._host.overlayTree, overlay.extensionName)[id] = true;
        editTree(this._host.selectedOverlayTree, (tree) => (extensionGroup(tree, overlay.extensionName)[id] = true));

        const shown = isLayerSelected(this._host.currentOverlays.latest ?? {}, id);
        // The style manager adds a shown overlay again from its new definition; its tiles come from the
        // new source only once the old one is gone too.
        if (shown) this._removeFromMap(id);
        editTree(this._host.currentOverlays, (tree) => (extensionGroup(tree, overlay.extensionName)[id] = shown));
    }

    /** Keeps the overlays whose ids (the extension's own) are listed and removes every other one. */
    filterOverlays(keep: readonly string[]): void {
        const kept = new Set(keep.map((id) => this.getOverlayId(id)));
        const removed = [...get(this._overlays).keys()].filter((id) => !kept.has(id));
        if (removed.length === 0) return;
        this._removeFromSettings(removed);
        for (const id of removed) {
            delete this._host.overlayStyles[id];
            // Overlays out of the settings are no longer the style manager's: a shown one goes here.
            this._removeFromMap(id);
        }
        removeLayerKeys(this._host.overlayTree, removed);
        this._overlays.update((overlays) => {
            const rest = new Map(overlays);
            for (const id of removed) rest.delete(id);
            return rest;
        });
    }

    /** Puts the listed overlays (the extension's own ids) at the end of their groups in the listed order. */
    updateOverlaysOrder(order: readonly string[]): void {
        const overlays = get(this._overlays);
        editTree(this._host.selectedOverlayTree, (tree) => {
            const moved: { group: LayerTree; id: string; value: boolean | LayerTree }[] = [];
            for (const own of order) {
                const id = this.getOverlayId(own);
                const overlay = overlays.get(id);
                const group = overlay && (tree[OVERLAYS_GROUP] as LayerTree | undefined)?.[overlay.extensionName];
                if (!isGroup(group) || !Object.hasOwn(group, id)) continue;
                moved.push({ group, id, value: group[id] });
                delete group[id];
            }
            for (const { group, id, value } of moved) group[id] = value;
        });
    }

    /** Takes every registered overlay out of the persisted settings; the catalogue keeps them. */
    destroy(): void {
        const ids = [...get(this._overlays).keys()];
        if (ids.length > 0) this._removeFromSettings(ids);
    }

    private _settingsTrees(): LayerTreeSetting[] {
        const { currentOverlays, previousOverlays, selectedOverlayTree } = this._host;
        return [currentOverlays, previousOverlays, selectedOverlayTree];
    }

    private _removeFromSettings(ids: string[]): void {
        for (const setting of this._settingsTrees()) editTree(setting, (tree) => removeLayerKeys(tree, ids));
    }

    private _removeFromMap(id: string): void {
        const current = get(this._host.map);
        if (!current) return;
        whileStyleLoaded(() => {
            if (current.getLayer(id)) current.removeLayer(id);
            if (current.getSource(id)) current.removeSource(id);
        });
    }

    /** At the next load of each overlay setting, drops the extension ids no extension has registered. */
    private _purgeStaleIdsOnLoad(): void {
        for (const stop of this._stalePurges.splice(0)) stop();
        for (const setting of this._settingsTrees()) {
            let done = false;
            this._stalePurges.push(
                setting.subscribe((tree) => {
                    if (done || !setting.loaded || tree === undefined) return;
                    done = true;
                    const stale = extensionIds(tree).filter((id) => !get(this._overlays).has(id));
                    if (stale.length > 0) editTree(setting, (copy) => removeLayerKeys(copy, stale));
                }),
            );
        }
    }
}

export const extensionAPI = new ExtensionAPI({
    currentOverlays: appSettings.currentOverlays,
    previousOverlays: appSettings.previousOverlays,
    selectedOverlayTree: appSettings.selectedOverlayTree,
    overlayStyles,
    overlayTree,
    map,
});
