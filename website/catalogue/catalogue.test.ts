import { validateStyleMin } from '@maplibre/maplibre-gl-style-spec';
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import type { StyleSpecification } from 'maplibre-gl';
import { describe, expect, it, vi } from 'vitest';
import { readBuildSettings } from '../settings/env.js';
import {
    basemapStyles,
    basemapTree,
    defaultBasemap,
    defaultBasemapTree,
    defaultOverlays,
    defaultOverpassTree,
    flattenLayerTree,
    overlayStyles,
    overlayTree,
    overpassQueries,
    overpassTree,
    terrainSources,
    type LayerTree,
} from '.';

const english = JSON.parse(readFileSync(resolve(__dirname, '../locales/en.json'), 'utf8'));
const labelOf = (id: string): unknown => english.layers.label[id];

function groupKeys(tree: LayerTree): string[] {
    return Object.entries(tree).flatMap(([key, value]) =>
        typeof value === 'object' ? [key, ...groupKeys(value)] : [],
    );
}

const inlineEntries = (table: Record<string, unknown>) =>
    Object.entries(table).filter((entry): entry is [string, StyleSpecification] => typeof entry[1] === 'object');

describe('layer catalogue', () => {
    it('holds 30 basemaps, 22 overlays and 30 queries, each in its tree exactly once', () => {
        for (const [table, tree, size] of [
            [basemapStyles, basemapTree, 30],
            [overlayStyles, overlayTree, 22],
            [overpassQueries, overpassTree, 30],
        ] as const) {
            expect(Object.keys(table)).toHaveLength(size);
            expect(Object.keys(flattenLayerTree(tree)).sort()).toEqual(Object.keys(table).sort());
        }
        expect(defaultBasemap in basemapStyles).toBe(true);
    });

    it('has an English label for every id and every group', () => {
        const ids = [basemapStyles, overlayStyles, overpassQueries].flatMap((table) => Object.keys(table));
        const groups = [basemapTree, overlayTree, overpassTree].flatMap(groupKeys);
        const missing = [...ids, ...groups, 'custom', 'mapterhorn'].filter((id) => typeof labelOf(id) !== 'string');
        expect(missing).toEqual([]);
    });

    it('every style it carries is a valid style document', () => {
        const entries = [...inlineEntries(basemapStyles), ...inlineEntries(overlayStyles)];
        expect(entries.length).toBeGreaterThan(40);
        for (const [id, style] of entries) {
            const errors = validateStyleMin(style).map((error) => error.message);
            expect({ id, errors }).toEqual({ id, errors: [] });
        }
    });

    it('style addresses are https addresses', () => {
        const addresses = [...Object.values(basemapStyles), ...Object.values(overlayStyles)].filter(
            (d) => typeof d === 'string',
        );
        expect(addresses.length).toBe(9);
        for (const address of addresses) expect(new URL(address as string).protocol).toBe('https:');
    });

    it('inline one-source styles name their source and layer after the entry', () => {
        for (const [id, style] of [...inlineEntries(basemapStyles), ...inlineEntries(overlayStyles)]) {
            if (style.layers.length !== 1) continue;
            expect(Object.keys(style.sources)).toEqual([id]);
            expect(style.layers[0]).toMatchObject({ id, source: id });
        }
    });

    it.each([
        ['swisstopoRaster', basemapStyles, { tileSize: 128, maxzoom: 19 }],
        ['slopeAngle', overlayStyles, { tileSize: 512, minzoom: 10, maxzoom: 15, tiles: ['gpxslope://{z}/{x}/{y}'] }],
        ['openTopoMap', basemapStyles, { tileSize: 256, maxzoom: 17 }],
        ['swisstopoHikingClosures', overlayStyles, { tileSize: 256 }],
    ])('%s asks for its own tile size and zoom range', (id, table, expected) => {
        const style = table[id] as StyleSpecification;
        expect(style.sources[id]).toMatchObject(expected);
    });

    it('the WMS overlays ask by web-mercator box and have no zoom limit', () => {
        const source = (overlayStyles.swisstopoCyclingClosures as StyleSpecification).sources.swisstopoCyclingClosures;
        expect(source).not.toHaveProperty('maxzoom');
        expect((source as { tiles: string[] }).tiles[0]).toContain('bbox={bbox-epsg-3857}');
        expect((source as { tiles: string[] }).tiles[0]).toContain('layers=ch.astra.veloland-sperrungen_umleitungen');
    });

    it('takes its service keys from the build settings, empty by default', async () => {
        const keyed = (table: typeof basemapStyles) =>
            [table.linz, table.linzTopo, table.ordnanceSurvey, table.finlandTopo, table.ignFrScan25].map((d) =>
                typeof d === 'string' ? d : (Object.values(d.sources)[0] as { tiles: string[] }).tiles[0],
            );
        expect(
            keyed(basemapStyles).map((address) => address.match(/[?&](api|key|api-key|apikey)=([^&]*)/)?.[2]),
        ).toEqual(['', '', '', '', '']);
        expect(JSON.stringify([basemapStyles, overlayStyles])).not.toContain('MAPTILER_KEY');

        vi.resetModules();
        vi.stubGlobal(
            '__BUILD_SETTINGS__',
            readBuildSettings({ PUBLIC_LINZ_KEY: 'abc123', PUBLIC_IGN_FR_KEY: 'a&b', PUBLIC_FINLAND_KEY: 'f' }),
        );
        try {
            const built = (await import('./basemaps')).basemapStyles;
            const [linz, linzTopo, os, finland, scan25] = keyed(built);
            expect(linz).toMatch(/\?api=abc123$/);
            expect(linzTopo).toMatch(/\.webp\?api=abc123$/);
            expect(os).toMatch(/srs=3857&key=$/);
            expect(finland).toMatch(/&api-key=f$/);
            expect(scan25).toMatch(/&apikey=a%26b$/);
        } finally {
            vi.unstubAllGlobals();
            vi.resetModules();
        }
    });

    it('the terrain source and the hillshade overlay read terrarium tiles', () => {
        expect(terrainSources.mapterhorn).toMatchObject({ type: 'raster-dem', encoding: 'terrarium' });
        expect((overlayStyles.mapterhornHillshade as StyleSpecification).layers[0].type).toBe('hillshade');
    });

    it('the default trees have the catalogue shapes', () => {
        expect(Object.values(flattenLayerTree(defaultOverlays)).every((on) => !on)).toBe(true);
        const basemaps = flattenLayerTree(defaultBasemapTree);
        expect(Object.keys(basemaps)).toEqual(Object.keys(flattenLayerTree(basemapTree)));
        expect(Object.keys(basemaps).filter((id) => basemaps[id])).toHaveLength(12);
        expect(basemaps.esriSatellite).toBe(false);
        expect(Object.values(flattenLayerTree(defaultOverpassTree)).filter(Boolean)).toHaveLength(14);
    });

    it('queries carry a 24 × 24 glyph drawn in the current colour', () => {
        for (const { icon } of Object.values(overpassQueries)) {
            expect(icon.svg).toMatch(/^<svg [^>]*viewBox="0 0 24 24"[^>]*stroke="currentColor"/);
        }
        expect(overpassQueries.water.tags).toEqual([
            { amenity: ['drinking_water', 'water_point'] },
            { natural: 'spring', drinking_water: 'yes' },
        ]);
        expect(overpassQueries.cemetery.symbol).toBeUndefined();
    });
});
