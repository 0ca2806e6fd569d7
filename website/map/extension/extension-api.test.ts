import 'fake-indexeddb/auto';
import { get, writable } from 'svelte/store';
import { beforeEach, describe, expect, it } from 'vitest';
import { defaultOverlays, defaultOverlayTree, flattenLayerTree, overlayTree, type LayerTree } from '../../catalogue';
import type { Database } from '../../store/db';
import { Setting, SettingInitOnFirstLoad } from '../../store/settings/setting';
import { layerTreeValidator } from '../../store/settings/validators';
import { freshDatabase, settle, until } from '../../store/test/helpers';
import { ExtensionAPI, type ExtensionHost } from './extension-api';
import { MISSING_FIELDS_ERROR, RESERVED_NAME_ERROR, TILE_URL_ERROR } from './overlay-record';

/** Just the layers and sources of a map, by id. */
class FakeMap {
    layers = new Set<string>();
    sources = new Set<string>();
    getLayer = (id: string) => (this.layers.has(id) ? { id } : undefined);
    removeLayer = (id: string) => this.layers.delete(id);
    getSource = (id: string) => (this.sources.has(id) ? { id } : undefined);
    removeSource = (id: string) => this.sources.delete(id);
}

function host(db?: Database): ExtensionHost & { fakeMap: FakeMap; load(): void } {
    const fakeMap = new FakeMap();
    const mapStore = writable<FakeMap | undefined>(undefined);
    const waiting: ((map: FakeMap) => void)[] = [];
    const settings = {
        currentOverlays: new SettingInitOnFirstLoad<LayerTree>(
            'currentOverlays',
            defaultOverlays,
            layerTreeValidator(defaultOverlays),
        ),
        previousOverlays: new Setting<LayerTree>(
            'previousOverlays',
            defaultOverlays,
            layerTreeValidator(defaultOverlays),
        ),
        selectedOverlayTree: new Setting<LayerTree>(
            'selectedOverlayTree',
            defaultOverlayTree,
            layerTreeValidator(defaultOverlayTree),
        ),
    };
    if (db) for (const setting of Object.values(settings)) setting.connectToDatabase(db);
    else settings.currentOverlays.initialize();
    return {
        ...settings,
        overlayStyles: {},
        overlayTree: structuredClone(overlayTree),
        map: {
            subscribe: mapStore.subscribe,
            onLoad: (callback) => (get(mapStore) ? callback(get(mapStore)!) : waiting.push(callback)),
        },
        fakeMap,
        load() {
            mapStore.set(fakeMap);
            for (const callback of waiting.splice(0)) callback(fakeMap);
        },
    };
}

const overlay = (id: string, extra: Record<string, unknown> = {}) => ({
    extensionName: 'Trails+',
    id,
    name: `Overlay ${id}`,
    tileUrls: [`https://tiles.example.org/${id}/{z}/{x}/{y}.png`],
    ...extra,
});

const leaf = (tree: LayerTree | undefined, id: string) => flattenLayerTree(tree ?? {})[id];
const extensionLeaves = (tree: LayerTree | undefined) =>
    Object.keys(flattenLayerTree(tree ?? {})).filter((id) => id.startsWith('extension-'));
const group = (tree: LayerTree | undefined, name: string) =>
    Object.keys(((tree?.overlays as LayerTree)[name] as LayerTree) ?? {});

describe('extension overlays', () => {
    let h: ReturnType<typeof host>;
    let api: ExtensionAPI;
    beforeEach(() => {
        h = host();
        api = new ExtensionAPI(h);
    });

    it('registers a copy of the record: a 512 template gives 512 tiles, zoom up to 22, offered and hidden', () => {
        // Fields the interface does not know, such as a credit line with markup, are not taken over.
        const record = overlay('a', {
            tileUrls: ['https://tiles.example.org/512/{z}/{x}/{y}.png'],
            attribution: '<img src=x onerror="alert(1)">',
        });
        api.addOrUpdateOverlay(record);
        record.tileUrls.push('javascript:alert(1)');
        expect(record.id).toBe('a');
        expect(h.overlayStyles['extension-a']).toEqual({
            version: 8,
            sources: {
                'extension-a': {
                    type: 'raster',
                    tiles: ['https://tiles.example.org/512/{z}/{x}/{y}.png'],
                    tileSize: 512,
                    maxzoom: 22,
                },
            },
            layers: [{ id: 'extension-a', type: 'raster', source: 'extension-a' }],
        });
        expect(group(h.overlayTree, 'Trails+')).toEqual(['extension-a']);
        expect(leaf(get(h.selectedOverlayTree), 'extension-a')).toBe(true);
        expect(leaf(get(h.currentOverlays), 'extension-a')).toBe(false);
        expect(get(api.isLayerFromExtension)('extension-a')).toBe(true);
        expect(get(api.isLayerFromExtension)('slopeAngle')).toBe(false);
        expect(get(api.getLayerName)('extension-a')).toBe('Overlay a');
        expect(get(api.getLayerName)('extension-b')).toBe('');
    });

    it('updates a shown overlay in place: it stays shown and its layer and source are rebuilt', () => {
        api.addOrUpdateOverlay(overlay('a', { maxZoom: 16 }));
        h.currentOverlays.update((tree) => ({
            ...tree!,
            overlays: { ...(tree!.overlays as LayerTree), 'Trails+': { 'extension-a': true } },
        }));
        h.load();
        h.fakeMap.layers.add('extension-a');
        h.fakeMap.sources.add('extension-a');
        api.addOrUpdateOverlay(
            overlay('a', { name: 'Renamed', tileUrls: ['http://other.example.org/{z}/{x}/{y}.png'] }),
        );
        expect(h.fakeMap.layers.has('extension-a')).toBe(false);
        expect(h.fakeMap.sources.has('extension-a')).toBe(false);
        expect(leaf(get(h.currentOverlays), 'extension-a')).toBe(true);
        expect(get(api.getLayerName)('extension-a')).toBe('Renamed');
        const source = (
            h.overlayStyles['extension-a'] as { sources: Record<string, { tiles: string[]; maxzoom: number }> }
        ).sources['extension-a'];
        expect(source).toMatchObject({ tiles: ['http://other.example.org/{z}/{x}/{y}.png'], maxzoom: 22 });
    });

    it.each([
        ['no tile URLs', overlay('a', { tileUrls: [] }), MISSING_FIELDS_ERROR],
        ['tile URLs not a list', overlay('a', { tileUrls: 'https://x.org/{z}/{x}/{y}.png' }), MISSING_FIELDS_ERROR],
        ['an empty name', overlay('a', { name: '' }), MISSING_FIELDS_ERROR],
        ['no extension name', overlay('a', { extensionName: undefined }), MISSING_FIELDS_ERROR],
        ['a numeric id', overlay('a', { id: 7 }), MISSING_FIELDS_ERROR],
        ['nothing at all', undefined, MISSING_FIELDS_ERROR],
        ['the extension named __proto__', overlay('a', { extensionName: '__proto__' }), RESERVED_NAME_ERROR],
        ['the extension named constructor', overlay('a', { extensionName: 'constructor' }), RESERVED_NAME_ERROR],
        ['the id prototype', overlay('prototype'), RESERVED_NAME_ERROR],
        ['the id __proto__', overlay('__proto__'), RESERVED_NAME_ERROR],
        ['a script address', overlay('a', { tileUrls: ['javascript:alert(1)//{z}'] }), TILE_URL_ERROR],
        ['a local file', overlay('a', { tileUrls: ['file:///etc/{z}/{x}/{y}.png'] }), TILE_URL_ERROR],
        [
            'a data address after a good one',
            overlay('a', { tileUrls: ['https://x.org/{z}/{x}/{y}.png', 'data:image/png;base64,AA'] }),
            TILE_URL_ERROR,
        ],
        ['a relative template', overlay('a', { tileUrls: ['/tiles/{z}/{x}/{y}.png'] }), TILE_URL_ERROR],
        [
            'a template that is no text',
            overlay('a', { tileUrls: [{ toString: () => 'https://x.org/' }] }),
            TILE_URL_ERROR,
        ],
    ])('refuses %s and registers nothing', (_, record, error) => {
        const before = structuredClone(get(h.selectedOverlayTree));
        expect(() => api.addOrUpdateOverlay(record as never)).toThrow(error);
        expect(h.overlayStyles).toEqual({});
        expect(h.overlayTree).toEqual(overlayTree);
        expect(get(api._overlays).size).toBe(0);
        expect(get(h.selectedOverlayTree)).toEqual(before);
        expect(Object.prototype).not.toHaveProperty('extension-a');
    });

    it('keeps only the listed overlays; an empty list removes every one from menus, settings, catalogue and map', () => {
        for (const id of ['a', 'b', 'c']) api.addOrUpdateOverlay(overlay(id));
        h.load();
        h.fakeMap.layers.add('extension-b');
        h.fakeMap.sources.add('extension-b');
        api.filterOverlays(['a', 'c']);
        expect(group(h.overlayTree, 'Trails+')).toEqual(['extension-a', 'extension-c']);
        expect(group(get(h.selectedOverlayTree), 'Trails+')).toEqual(['extension-a', 'extension-c']);
        expect(Object.keys(h.overlayStyles)).toEqual(['extension-a', 'extension-c']);
        expect(h.fakeMap.layers.size + h.fakeMap.sources.size).toBe(0);
        api.filterOverlays([]);
        expect(get(api._overlays).size).toBe(0);
        expect(h.overlayStyles).toEqual({});
        for (const tree of [
            h.overlayTree,
            get(h.selectedOverlayTree),
            get(h.currentOverlays),
            get(h.previousOverlays),
        ]) {
            expect(extensionLeaves(tree)).toEqual([]);
        }
    });

    it('orders the listed overlays after the group’s other entries; unknown ids are ignored', () => {
        for (const id of ['a', 'b', 'c', 'd']) api.addOrUpdateOverlay(overlay(id));
        api.updateOverlaysOrder(['c', 'unknown', 'a']);
        expect(group(get(h.selectedOverlayTree), 'Trails+')).toEqual([
            'extension-b',
            'extension-d',
            'extension-c',
            'extension-a',
        ]);
        api.updateOverlaysOrder(['d', 'c', 'b', 'a']);
        expect(group(get(h.selectedOverlayTree), 'Trails+')).toEqual([
            'extension-d',
            'extension-c',
            'extension-b',
            'extension-a',
        ]);
    });

    it('is published once on the window, read-only, and takes its overlays out of the settings on unload', () => {
        const target = new EventTarget() as unknown as Window;
        api.init(target);
        const other = new ExtensionAPI(host());
        other.init(target);
        expect((target as unknown as { tramvale: unknown }).tramvale).toBe(api);
        expect(Object.keys(target)).not.toContain('tramvale');
        expect(() => ((target as unknown as { tramvale: unknown }).tramvale = other)).toThrow(TypeError);
        expect(() => delete (target as unknown as { tramvale?: unknown }).tramvale).toThrow(TypeError);

        api.addOrUpdateOverlay(overlay('a'));
        h.previousOverlays.update((tree) => ({ ...tree, 'extension-a': true }));
        target.dispatchEvent(new Event('beforeunload'));
        for (const setting of [h.currentOverlays, h.previousOverlays, h.selectedOverlayTree])
            expect(extensionLeaves(get(setting))).toEqual([]);
        // The catalogue keeps them until the page is gone.
        expect(Object.keys(h.overlayStyles)).toEqual(['extension-a']);
    });
});

describe('settings of an earlier page', () => {
    it('drops extension ids left in the stored overlay settings once they load, and the map is then ready', async () => {
        const db = freshDatabase();
        const stale: LayerTree = { overlays: { 'Trails+': { 'extension-a': true, 'extension-b': false } } };
        await db.settings.bulkPut(
            [stale, stale, stale],
            ['currentOverlays', 'previousOverlays', 'selectedOverlayTree'],
        );
        const h = host(db);
        const api = new ExtensionAPI(h);
        api.init(new EventTarget() as unknown as Window);
        let ready = false;
        void api.ensureLoaded().then(() => (ready = true));
        await until(() => [h.currentOverlays, h.previousOverlays, h.selectedOverlayTree].every((s) => s.loaded));
        await settle();
        expect(ready).toBe(false);
        h.load();
        await until(() => ready, 'ensureLoaded');
        for (const key of ['currentOverlays', 'previousOverlays', 'selectedOverlayTree']) {
            expect(extensionLeaves((await db.settings.get(key)) as LayerTree)).toEqual([]);
        }
        // A new registration after the purge is kept.
        api.addOrUpdateOverlay(overlay('a'));
        await settle();
        expect(leaf((await db.settings.get('selectedOverlayTree')) as LayerTree, 'extension-a')).toBe(true);
    });
});
