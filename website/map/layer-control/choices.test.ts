import type { Map as MapLibreMap } from 'maplibre-gl';
import { get } from 'svelte/store';
import { beforeEach, describe, expect, it } from 'vitest';
import { appSettings } from '../../store/settings/app-settings';
import {
    defaultBasemapTree,
    defaultOverlayTree,
    defaultOverpassTree,
    flattenLayerTree,
    isLayerSelected,
    withEveryLeaf,
} from '../../catalogue';
import { chooseBasemap, keepChoicesOffered, opacityChoices, overlayOpacity, setOverlayOpacity } from './choices';
import type { CustomLayer } from './custom-layers';
import { layerLabel } from './labels';

const s = appSettings;

beforeEach(() => {
    s.currentBasemap.set('libertyTopo');
    s.previousBasemap.set('libertyTopo');
    s.selectedBasemapTree.set(structuredClone(defaultBasemapTree));
    s.selectedOverlayTree.set(structuredClone(defaultOverlayTree));
    s.selectedOverpassTree.set(structuredClone(defaultOverpassTree));
    s.currentOverlays.set({
        overlays: { world: { waymarked_trails: { waymarkedTrailsHiking: true }, slopeAngle: true } },
    });
    s.currentOverpassQueries.set({ points_of_interest: { food: { bakery: true } } });
    s.opacities.set({});
});

/** A map that knows one layer and counts removals. */
function fakeMap(layerId: string) {
    const removed: string[] = [];
    const map = {
        getLayer: (id: string) => (id === layerId && !removed.includes(id) ? { id } : undefined),
        removeLayer: (id: string) => removed.push(id),
    };
    return { map: map as unknown as MapLibreMap, removed };
}

describe('layer choices', () => {
    it('keeps the replaced basemap as the previous one', () => {
        chooseBasemap('openTopoMap');
        expect([get(s.currentBasemap), get(s.previousBasemap)]).toEqual(['openTopoMap', 'libertyTopo']);
    });

    it('falls back to the default basemap, offering it again, when the current one is no longer offered', () => {
        s.currentBasemap.set('openTopoMap');
        s.selectedBasemapTree.set(withEveryLeaf(defaultBasemapTree, false));
        keepChoicesOffered();
        expect(get(s.currentBasemap)).toBe('libertyTopo');
        expect(isLayerSelected(get(s.selectedBasemapTree), 'libertyTopo')).toBe(true);
        expect(isLayerSelected(get(s.selectedBasemapTree), 'openTopoMap')).toBe(false);
    });

    it('switches off overlays and queries that are no longer offered and leaves the others', () => {
        s.selectedOverlayTree.set({
            overlays: { world: { waymarked_trails: { waymarkedTrailsHiking: false }, slopeAngle: true } },
        });
        s.selectedOverpassTree.set({ points_of_interest: { food: { bakery: false } } });
        keepChoicesOffered();
        expect(flattenLayerTree(get(s.currentOverlays)!)).toEqual({ waymarkedTrailsHiking: false, slopeAngle: true });
        expect(flattenLayerTree(get(s.currentOverpassQueries)!)).toEqual({ bakery: false });
    });

    it('takes a shown overlay off the map before storing its opacity, and leaves a hidden one', () => {
        const shown = fakeMap('slopeAngle');
        setOverlayOpacity(shown.map, 'slopeAngle', 0.3);
        expect(shown.removed).toEqual(['slopeAngle']);
        expect(overlayOpacity('slopeAngle')).toBe(0.3);

        const hidden = fakeMap('ignSlope');
        setOverlayOpacity(hidden.map, 'ignSlope', 0.5);
        expect(hidden.removed).toEqual([]);
        expect(get(s.opacities)).toEqual({ slopeAngle: 0.3, ignSlope: 0.5 });
        expect(overlayOpacity('openRailwayMap')).toBe(1);
    });

    it('offers the opacity of offered overlays, then of custom overlays by name', () => {
        const custom = { 'custom-0': { id: 'custom-0', name: 'Mine', layerType: 'overlay' } as CustomLayer };
        const labelSources = {
            customLayers: custom,
            isLayerFromExtension: (id: string) => id === 'extension-a',
            getLayerName: () => 'From extension',
            translate: (key: string) => key,
        };
        const offered = {
            overlays: { world: { slopeAngle: true, openRailwayMap: false }, ext: { 'extension-a': true } },
        };
        expect(opacityChoices(offered, custom, (id) => layerLabel(id, labelSources))).toEqual([
            { id: 'slopeAngle', label: 'layers.label.slopeAngle' },
            { id: 'extension-a', label: 'From extension' },
            { id: 'custom-0', label: 'Mine' },
        ]);
    });
});
