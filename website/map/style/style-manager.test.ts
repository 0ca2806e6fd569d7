import type { Map as MapLibreMap, StyleSpecification } from 'maplibre-gl';
import { writable, type Writable } from 'svelte/store';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { i18n } from '../../shell/i18n';
import { appSettings } from '../../store/settings/app-settings';
import { provideStyleCatalogue } from '../ports/style-catalogue';
import { FakeMap } from '../test/fake-map';
import { fixtureCatalogue } from '../test/fixture-catalogue';
import { freshOfflineStore, startServices, type Services } from '../test/support';
import { anchorLayers } from './anchors';
import { StyleManager } from './style-manager';

let services: Services;
let mapStore: Writable<MapLibreMap | undefined>;
let manager: StyleManager;
let map: FakeMap;

const anchorIds = Object.values(anchorLayers);
const until = async (check: () => boolean, what = 'condition') => {
    for (let i = 0; i < 300 && !check(); i++) await new Promise((r) => setTimeout(r, 10));
    if (!check()) throw new Error('timed out waiting for ' + what);
};
const settle = () => new Promise((r) => setTimeout(r, 50));

beforeAll(async () => {
    services = await startServices({ slowMs: 300 });
    provideStyleCatalogue(fixtureCatalogue(services.origin));
});
afterAll(() => services.close());

beforeEach(() => {
    freshOfflineStore();
    services.reset();
    i18n.init('ca', {});
    appSettings.currentBasemap.set('raster');
    appSettings.currentOverlays.set({ overlays: { stripes: false, hillshade: false } });
    appSettings.opacities.set({ hillshade: 0.4, stripes: 0.5 });
    appSettings.distanceUnits.set('metric');
    appSettings.customLayers.set({});
    appSettings.terrainSource.set('mapterhorn');
    mapStore = writable(undefined);
    manager = new StyleManager(mapStore, 'key123');
    map = new FakeMap();
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
});
afterEach(() => {
    manager.destroy();
    vi.restoreAllMocks();
});

async function start() {
    mapStore.set(map as unknown as MapLibreMap);
    await until(() => map.getSource('empty-source') !== undefined, 'the first style');
}

describe('building a basemap style', () => {
    it('merges the basemap, adds the terrain source and ends with the ten anchors in order', async () => {
        const style = await manager.buildStyle('vector');
        expect(style.projection).toEqual({ type: 'globe' });
        expect(Object.keys(style.sources)).toEqual([
            'empty-source',
            'fixture',
            'contours_m',
            'contours_ft',
            'mapterhorn',
        ]);
        expect(style.layers.slice(-10).map((l) => l.id)).toEqual(anchorIds);
        expect(
            style.layers
                .slice(-10)
                .every((l) => l.type === 'symbol' && (l as { source: string }).source === 'empty-source'),
        ).toBe(true);
        expect(style.glyphs).toBe(`${services.origin}/fonts/{fontstack}/{range}.pbf`);
        expect(style.terrain).toBeUndefined();
    });

    it('sets terrain in the style only while the camera is tilted', async () => {
        await start();
        map.pitch = 30;
        expect((await manager.buildStyle('raster')).terrain).toEqual({ source: 'mapterhorn', exaggeration: 1 });
    });

    it.each(['broken', 'missing'])(
        'falls back to the raster OpenStreetMap style when the basemap is %s',
        async (id) => {
            const style = await manager.buildStyle(id);
            expect(style.layers.map((l) => l.id)).toEqual(['openStreetMap', ...anchorIds]);
            expect(console.error).toHaveBeenCalled();
        },
    );

    it('puts the map key in place of the placeholder of a source address', async () => {
        appSettings.customLayers.set({
            mine: {
                value: {
                    version: 8,
                    sources: { s: { type: 'vector', url: 'https://tiles.example/MAPTILER_KEY/x.json?MAPTILER_KEY' } },
                    layers: [],
                },
            },
        });
        const style = await manager.buildStyle('mine');
        expect((style.sources.s as { url: string }).url).toBe('https://tiles.example/key123/x.json?MAPTILER_KEY');
    });
});

describe('credit lines of user sources', () => {
    it('reach the map as text and links only, for a custom basemap and a custom overlay', async () => {
        const url = services.origin + '/styles/credits.json';
        appSettings.customLayers.set({ 'custom-0': { value: url }, 'custom-1': { value: url } });
        const style = await manager.buildStyle('custom-0');
        expect((style.sources['credits-inline'] as { attribution?: string }).attribution).toBe(
            '<a href="https://credits.example/" target="_blank" rel="noopener noreferrer">© credits</a>',
        );

        await start();
        appSettings.currentOverlays.set({ overlays: { custom: { 'custom-1': true } } });
        await until(() => map.getSource('credits-inline') !== undefined, 'the overlay');
        expect(JSON.stringify(map.getStyle())).not.toMatch(/onerror|onclick/);
    });
});

describe('merging', () => {
    const base = (): StyleSpecification => ({ version: 8, sources: {}, layers: [] });
    const contours: StyleSpecification = {
        version: 8,
        sources: {},
        layers: [
            { id: 'm', type: 'line', source: 'contours_m' },
            { id: 'ft', type: 'line', source: 'contours_ft' },
            { id: 'bg', type: 'background' },
        ],
    };

    it.each([
        ['metric', ['m', 'bg']],
        ['nautical', ['m', 'bg']],
        ['imperial', ['ft', 'bg']],
    ] as const)('%s users keep %j', (units, ids) => {
        appSettings.distanceUnits.set(units);
        const style = base();
        manager.merge(style, contours);
        expect(style.layers.map((l) => l.id)).toEqual(ids);
    });

    it.each([
        ['three-member coalesce reading a name', ['coalesce', ['get', 'name:en'], ['get', 'name']], true],
        [
            'four members with a coalesce of a name as member 3',
            ['format', 'x', {}, ['coalesce', ['get', 'name_int'], 'x']],
            true,
        ],
        ['plain text', 'Summit', false],
        ['coalesce of another property', ['coalesce', ['get', 'ref'], ['get', 'name']], false],
    ])('label language: %s', (_name, field, rewritten) => {
        const style = base();
        manager.merge(style, {
            version: 8,
            sources: {},
            layers: [{ id: 'l', type: 'symbol', source: 's', layout: { 'text-field': field as never } }],
        });
        const result = (style.layers[0] as { layout: { 'text-field': unknown } }).layout['text-field'];
        expect(result).toEqual(rewritten ? ['coalesce', ['get', 'name:ca'], ['get', 'name']] : field);
    });

    it('keeps the first sprite and glyphs; later styles fill them only when missing', () => {
        const style = base();
        manager.merge(style, { version: 8, sources: {}, layers: [], glyphs: 'a/{fontstack}/{range}' });
        manager.merge(style, { version: 8, sources: {}, layers: [], glyphs: 'b/{fontstack}/{range}', sprite: 's' });
        expect([style.glyphs, style.sprite]).toEqual(['a/{fontstack}/{range}', 's']);
    });
});

describe('switching basemaps', () => {
    it('applies only the later of two quick choices', async () => {
        await start();
        services.fail('/styles/vector.json', 'slow', 1);
        appSettings.currentBasemap.set('vector');
        appSettings.currentBasemap.set('rasterB');
        await until(() => map.getLayer('fixture-raster-b') !== undefined, 'the second basemap');
        await new Promise((r) => setTimeout(r, 400));
        expect(map.getLayer('roads')).toBeUndefined();
        expect(map.getLayer('fixture-raster-b')).toBeDefined();
    });

    it('of two builds of the same basemap, the later request wins', async () => {
        await start();
        // A custom basemap whose address changes while its first build waits for a slow reply.
        services.fail('/styles/vector.json', 'slow', 1);
        appSettings.customLayers.set({ mine: { value: `${services.origin}/styles/vector.json` } });
        appSettings.currentBasemap.set('mine');
        await settle();
        appSettings.customLayers.set({ mine: { value: `${services.origin}/styles/raster-b.json` } });
        await until(() => map.getLayer('fixture-raster-b') !== undefined, 'the second build');
        await new Promise((r) => setTimeout(r, 400));
        expect(map.getLayer('roads')).toBeUndefined();
        expect(map.getLayer('fixture-raster-b')).toBeDefined();
    });

    it('rebuilds on a change of units only when the map shows contour lines', async () => {
        await start();
        const builds = map.setStyleCalls.length;
        appSettings.distanceUnits.set('imperial');
        await settle();
        expect(map.setStyleCalls.length).toBe(builds);
        appSettings.currentBasemap.set('vector');
        await until(
            () => map.getLayer('contours-metres') === undefined && map.getLayer('roads') !== undefined,
            'the vector basemap',
        );
        expect(map.getLayer('contours-feet')).toBeDefined();
        appSettings.distanceUnits.set('metric');
        await until(() => map.getLayer('contours-metres') !== undefined, 'metre contours');
        expect(map.getLayer('contours-feet')).toBeUndefined();
    });
});

describe('overlays', () => {
    const overlaysOn = (on: Record<string, boolean>) =>
        appSettings.currentOverlays.set({ overlays: { stripes: false, hillshade: false, ...on } });

    it('inserts overlay layers below the first anchor with their opacity; removes them when switched off', async () => {
        await start();
        overlaysOn({ stripes: true, hillshade: true });
        await until(() => map.getLayer('hillshade') !== undefined, 'overlays');
        const ids = map.layerIds();
        expect(ids.indexOf('fixture-overlay')).toBeLessThan(ids.indexOf('overlays-end'));
        expect(ids.indexOf('hillshade')).toBe(ids.indexOf('overlays-end') - 1);
        expect((map.getLayer('fixture-overlay') as { paint: object }).paint).toEqual({ 'raster-opacity': 0.5 });
        expect((map.getLayer('hillshade') as { paint: object }).paint).toEqual({ 'hillshade-exaggeration': 0.2 });
        overlaysOn({ hillshade: true });
        await until(() => map.getLayer('fixture-overlay') === undefined, 'removal');
        expect(map.getSource('fixture-overlay')).toBeDefined();
        expect(manager._pastOverlays.has('stripes')).toBe(false);
    });

    it('adds an overlay turned on while the basemap is still loading once the style has loaded', async () => {
        overlaysOn({ stripes: true });
        await settle();
        await start();
        await until(() => map.getLayer('fixture-overlay') !== undefined, 'the overlay');
    });

    it('an overlay switched off while its style is still loading stays off', async () => {
        await start();
        services.fail('/styles/overlay.json', 'slow', 1);
        overlaysOn({ stripes: true });
        await settle();
        overlaysOn({});
        await new Promise((r) => setTimeout(r, 500));
        expect(map.getLayer('fixture-overlay')).toBeUndefined();
        expect(manager._pastOverlays.has('stripes')).toBe(false);
    });

    it('skips an overlay that cannot be fetched and still adds the others', async () => {
        await start();
        services.fail('/styles/overlay.json', '500');
        overlaysOn({ stripes: true, hillshade: true });
        await until(() => map.getLayer('hillshade') !== undefined, 'the hillshade');
        expect(map.getLayer('fixture-overlay')).toBeUndefined();
    });

    it('overlays that are on come back after a basemap change', async () => {
        await start();
        overlaysOn({ hillshade: true });
        await until(() => map.getLayer('hillshade') !== undefined, 'the hillshade');
        appSettings.currentBasemap.set('rasterB');
        await until(
            () => map.getLayer('fixture-raster-b') !== undefined && map.getLayer('hillshade') !== undefined,
            'the new style',
        );
    });
});

describe('terrain', () => {
    it('turns 3-D relief on while the camera is tilted and off at pitch 0', async () => {
        await start();
        map.pitch = 40;
        map.fire('pitch');
        expect(map.getTerrain()).toEqual({ source: 'mapterhorn', exaggeration: 1 });
        map.pitch = 0;
        map.fire('pitch');
        expect(map.getTerrain()).toBeNull();
        expect(map.getSource('mapterhorn')).toBeDefined();
    });
});
