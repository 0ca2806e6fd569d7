import type { Map as MapLibreMap } from 'maplibre-gl';
import { describe, expect, it } from 'vitest';
import { MapOverlay, type OverlayDrawing } from './overlay';
import { FakeMap } from './test/fake-map';

const style = { version: 8 as const, sources: {}, layers: [{ id: 'background', type: 'background' as const }] };

/** An overlay of one source and one line layer, counting its draws. */
function dotOverlay(fail?: Error) {
    const drawing = {
        draws: 0,
        draw(map: MapLibreMap) {
            if (fail) throw fail;
            drawing.draws += 1;
            if (!map.getSource('dots'))
                map.addSource('dots', { type: 'geojson', data: { type: 'FeatureCollection', features: [] } });
            if (!map.getLayer('dots')) map.addLayer({ id: 'dots', type: 'circle', source: 'dots' });
        },
        erase(map: MapLibreMap) {
            if (map.getLayer('dots')) map.removeLayer('dots');
            if (map.getSource('dots')) map.removeSource('dots');
        },
    } satisfies OverlayDrawing & { draws: number };
    return drawing;
}

function loadedMap() {
    const map = new FakeMap();
    map.setStyle(style);
    return map;
}

const onMap = (map: FakeMap) => [map.getLayer('dots') !== undefined, map.getSource('dots') !== undefined];

describe('MapOverlay', () => {
    it('waits for a style still loading and draws on its "style.load"', () => {
        const map = new FakeMap();
        map.styleLoaded = false;
        const drawing = dotOverlay();
        new MapOverlay(drawing).attach(map as unknown as MapLibreMap);
        expect(onMap(map)).toEqual([false, false]);
        map.styleLoaded = true;
        map.setStyle(style);
        expect(onMap(map)).toEqual([true, true]);
    });

    it('draws again after each style change and only on the map it is attached to', () => {
        const first = loadedMap();
        const second = loadedMap();
        const drawing = dotOverlay();
        const overlay = new MapOverlay(drawing);
        overlay.attach(first as unknown as MapLibreMap);
        for (let change = 0; change < 3; change++) first.setStyle(style);
        expect(onMap(first)).toEqual([true, true]);
        expect(drawing.draws).toBe(4);

        overlay.attach(second as unknown as MapLibreMap);
        expect([onMap(first), onMap(second)]).toEqual([
            [false, false],
            [true, true],
        ]);
        first.setStyle(style);
        expect(onMap(first)).toEqual([false, false]);
    });

    it('is erased on detach and stays off through later style changes', () => {
        const map = loadedMap();
        const overlay = new MapOverlay(dotOverlay());
        overlay.attach(map as unknown as MapLibreMap);
        overlay.detach();
        map.setStyle(style);
        expect(onMap(map)).toEqual([false, false]);
        expect(overlay.map).toBeUndefined();
    });

    it('keeps what it drew when erased and redrawn while attached', () => {
        const map = loadedMap();
        const overlay = new MapOverlay(dotOverlay());
        overlay.attach(map as unknown as MapLibreMap);
        overlay.erase();
        expect(onMap(map)).toEqual([false, false]);
        overlay.redraw();
        expect(onMap(map)).toEqual([true, true]);
    });

    it('leaves a map between styles quietly', () => {
        const map = loadedMap();
        const overlay = new MapOverlay(dotOverlay());
        overlay.attach(map as unknown as MapLibreMap);
        map.styleLoaded = false;
        expect(() => overlay.detach()).not.toThrow();
    });

    it('lets every other failure through', () => {
        const map = loadedMap();
        const overlay = new MapOverlay(dotOverlay(new TypeError('data is not GeoJSON')));
        expect(() => overlay.attach(map as unknown as MapLibreMap)).toThrow('data is not GeoJSON');
    });
});
