import { get } from 'svelte/store';
import { beforeEach, describe, expect, it } from 'vitest';
import { appSettings } from '../../store/settings/app-settings';
import {
    defaultBasemapTree,
    defaultOverlays,
    defaultOverlayTree,
    flattenLayerTree,
    isLayerSelected,
} from '../../catalogue';
import {
    buildCustomLayer,
    customLayerIds,
    customLayers,
    deleteCustomLayer,
    fillCustomLayerOrders,
    nextCustomLayerId,
    reorderCustomLayers,
    saveCustomLayer,
    type CustomLayerForm,
} from './custom-layers';

const s = appSettings;
const form = (overrides: Partial<CustomLayerForm> = {}): CustomLayerForm => ({
    name: 'Mine',
    tileUrls: ['https://tiles.example.org/{z}/{x}/{y}.png'],
    maxZoom: 20,
    layerType: 'basemap',
    ...overrides,
});
const customGroup = (tree: unknown, top: string) =>
    ((tree as Record<string, Record<string, unknown>>)[top].custom ?? {}) as Record<string, boolean>;

beforeEach(() => {
    s.currentBasemap.set('libertyTopo');
    s.previousBasemap.set('libertyTopo');
    s.selectedBasemapTree.set(structuredClone(defaultBasemapTree));
    s.selectedOverlayTree.set(structuredClone(defaultOverlayTree));
    s.currentOverlays.set(structuredClone(defaultOverlays));
    s.previousOverlays.set(structuredClone(defaultOverlays));
    s.customLayers.set({});
    s.customBasemapOrder.set([]);
    s.customOverlayOrder.set([]);
});

describe('building a custom layer', () => {
    it.each([
        ['https://tiles.example.org/{z}/{x}/{y}.png', 256],
        ['https://tiles.example.org/512/{z}/{x}/{y}.png', 512],
    ])('%s gives raster tiles of %i pixels', (url, tileSize) => {
        const layer = buildCustomLayer('custom-0', form({ tileUrls: [url], maxZoom: '17' }));
        expect(layer).toMatchObject({ resourceType: 'raster', maxZoom: 17, tileUrls: [url] });
        expect((layer as { value: unknown }).value).toEqual({
            version: 8,
            sources: { 'custom-0': { type: 'raster', tiles: [url], tileSize, maxzoom: 17 } },
            layers: [{ id: 'custom-0', type: 'raster', source: 'custom-0' }],
        });
    });

    it('makes a style address a vector layer whose value is that address', () => {
        const url = 'https://styles.example.org/style.json';
        expect(buildCustomLayer('custom-1', form({ tileUrls: [url], maxZoom: '' }))).toMatchObject({
            resourceType: 'vector',
            value: url,
            maxZoom: 20,
        });
    });

    it('trims and decodes addresses', () => {
        const layer = buildCustomLayer(
            'custom-0',
            form({ tileUrls: ['  https://t.example.org/%7Bz%7D/%7Bx%7D/%7By%7D.png '] }),
        );
        expect(layer).toMatchObject({ tileUrls: ['https://t.example.org/{z}/{x}/{y}.png'] });
    });

    it.each([
        [['']],
        [['   ']],
        [['javascript:alert(1)//{z}']],
        [['file:///etc/passwd']],
        [['//tiles.example.org/{z}/{x}/{y}.png']],
        [['https://']],
        [['https://t.example.org/a b']],
        [['https://t.example.org/100%']],
        [['https://t.example.org/{z}/{x}/{y}.png', 'ftp://t.example.org/{z}']],
        [[]],
    ])('refuses the addresses %j', (tileUrls) => {
        expect(buildCustomLayer('custom-0', form({ tileUrls }))).toEqual({ problem: 'url' });
    });

    it.each([[''], ['abc'], ['-1'], ['23'], [Number.NaN], ['1e400'], [null]])(
        'refuses the maximum zoom %j of a raster layer',
        (maxZoom) => {
            expect(buildCustomLayer('custom-0', form({ maxZoom }))).toEqual({ problem: 'max_zoom' });
        },
    );

    it.each([
        ['0', 0],
        ['22', 22],
        ['15.7', 15],
        [18, 18],
    ])('turns the maximum zoom %j into %i', (maxZoom, expected) => {
        expect(buildCustomLayer('custom-0', form({ maxZoom }))).toMatchObject({ maxZoom: expected });
    });

    it('takes the smallest free number for a new id', () => {
        expect(nextCustomLayerId({})).toBe('custom-0');
        expect(nextCustomLayerId({ 'custom-0': {}, 'custom-2': {} })).toBe('custom-1');
    });
});

describe('saving and deleting custom layers', () => {
    it('offers and shows a new basemap, and a new overlay', () => {
        expect(saveCustomLayer(form())).toBeUndefined();
        expect(customGroup(get(s.selectedBasemapTree), 'basemaps')).toEqual({ 'custom-0': true });
        expect(get(s.currentBasemap)).toBe('custom-0');
        expect(get(s.customBasemapOrder)).toEqual(['custom-0']);

        expect(saveCustomLayer(form({ name: 'Lines', layerType: 'overlay' }))).toBeUndefined();
        expect(customGroup(get(s.selectedOverlayTree), 'overlays')).toEqual({ 'custom-1': true });
        expect(customGroup(get(s.currentOverlays), 'overlays')).toEqual({ 'custom-1': true });
        expect(get(s.customOverlayOrder)).toEqual(['custom-1']);
        expect(Object.keys(customLayers())).toEqual(['custom-0', 'custom-1']);
    });

    it('moves an edited layer to the other kind under the same id', () => {
        saveCustomLayer(form());
        saveCustomLayer(form({ name: 'Renamed', layerType: 'overlay' }), 'custom-0');
        expect(customLayers()['custom-0']).toMatchObject({ name: 'Renamed', layerType: 'overlay' });
        expect(isLayerSelected(get(s.selectedBasemapTree), 'custom-0')).toBe(false);
        expect(get(s.customBasemapOrder)).toEqual([]);
        expect(get(s.currentBasemap)).toBe('libertyTopo');
        expect(flattenLayerTree(get(s.currentOverlays)!)['custom-0']).toBe(true);
        expect(get(s.customOverlayOrder)).toEqual(['custom-0']);
    });

    it('changes nothing when the form cannot be saved, even while changing the kind', () => {
        saveCustomLayer(form());
        const before = {
            layers: get(s.customLayers),
            tree: get(s.selectedBasemapTree),
            current: get(s.currentBasemap),
        };
        expect(saveCustomLayer(form({ tileUrls: ['https://t.example.org/%'], layerType: 'overlay' }), 'custom-0')).toBe(
            'url',
        );
        expect(saveCustomLayer(form({ maxZoom: '99' }), 'custom-0')).toBe('max_zoom');
        expect({
            layers: get(s.customLayers),
            tree: get(s.selectedBasemapTree),
            current: get(s.currentBasemap),
        }).toEqual(before);
    });

    it('replaces a deleted basemap that was current or previous by the default one', () => {
        saveCustomLayer(form());
        s.previousBasemap.set('custom-0');
        deleteCustomLayer('custom-0');
        expect(get(s.currentBasemap)).toBe('libertyTopo');
        expect(get(s.previousBasemap)).toBe('libertyTopo');
        expect(isLayerSelected(get(s.selectedBasemapTree), 'custom-0')).toBe(false);
        expect(get(s.customLayers)).toEqual({});
    });

    it('takes a deleted overlay out of every overlay setting', () => {
        saveCustomLayer(form({ layerType: 'overlay' }));
        s.previousOverlays.set({ overlays: { custom: { 'custom-0': true } } });
        deleteCustomLayer('custom-0');
        for (const tree of [s.currentOverlays, s.previousOverlays, s.selectedOverlayTree]) {
            expect(flattenLayerTree(get(tree)!)).not.toHaveProperty('custom-0');
        }
        expect(get(s.customOverlayOrder)).toEqual([]);
    });

    it('fills empty orders, lists unlisted layers last, and reorders the offered group', () => {
        saveCustomLayer(form());
        saveCustomLayer(form());
        saveCustomLayer(form({ layerType: 'overlay' }));
        s.customBasemapOrder.set([]);
        s.customOverlayOrder.set([]);
        fillCustomLayerOrders();
        expect(get(s.customBasemapOrder)).toEqual(['custom-0', 'custom-1']);
        expect(get(s.customOverlayOrder)).toEqual(['custom-2']);
        expect(customLayerIds('basemap', customLayers(), ['custom-1'])).toEqual(['custom-1', 'custom-0']);

        reorderCustomLayers('basemap', ['custom-1', 'custom-0']);
        expect(get(s.customBasemapOrder)).toEqual(['custom-1', 'custom-0']);
        expect(Object.entries(customGroup(get(s.selectedBasemapTree), 'basemaps'))).toEqual([
            ['custom-1', true],
            ['custom-0', true],
        ]);
    });
});
