import type { Map as MapLibreMap } from 'maplibre-gl';
import { describe, expect, it } from 'vitest';
import { MapStore } from './map-store';
import { FakeMap } from './test/fake-map';

function loaded(store: MapStore, map: FakeMap) {
    store._map = map as unknown as MapLibreMap;
    store._mapStore.set(store._map);
}

describe('load queue', () => {
    it('releases callbacks queued before the map once a style with the anchors has loaded, once, in order', () => {
        const store = new MapStore();
        const calls: string[] = [];
        store.onLoad(() => calls.push('first'));
        store.onLoad(() => calls.push('second'));
        const map = new FakeMap();
        map.on('style.load', store.callOnLoadBinded);
        loaded(store, map);
        map.fire('style.load');
        expect(calls).toEqual([]);
        map.setStyle({ version: 8, sources: {}, layers: [{ id: 'overlays-end', type: 'background' }] });
        map.setStyle({ version: 8, sources: {}, layers: [{ id: 'overlays-end', type: 'background' }] });
        expect(calls).toEqual(['first', 'second']);
    });

    it('calls at once once the map has loaded', () => {
        const store = new MapStore();
        loaded(store, new FakeMap());
        let called = false;
        store.onLoad(() => (called = true));
        expect(called).toBe(true);
    });
});

describe('3-D toggle', () => {
    it.each([
        [0, 70],
        [35, 0],
        [70, 0],
    ])('from pitch %s eases to %s', (pitch, target) => {
        const store = new MapStore();
        const eased: unknown[] = [];
        store._map = {
            getPitch: () => pitch,
            easeTo: (options: unknown) => eased.push(options),
        } as unknown as MapLibreMap;
        store.toggle3D();
        expect(eased).toEqual([{ pitch: target }]);
    });
});
