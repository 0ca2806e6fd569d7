import type { Map as MapLibreMap } from 'maplibre-gl';
import { describe, expect, it } from 'vitest';
import { LayerEventManager, type FileBoundsLookup } from './layer-events';

/** A map that knows some layers, projects 1 px to 0.001°, and reports every asked layer as hit. */
function fakeMap(layers: string[]) {
    const asked: string[][] = [];
    const map = {
        on: () => map,
        getLayer: (id: string) => (layers.includes(id) ? { id } : undefined),
        unproject: ([x, y]: [number, number]) => ({ lng: x / 1000, lat: -y / 1000 }),
        queryRenderedFeatures: (_point: unknown, options: { layers: string[] }) => {
            asked.push(options.layers);
            return options.layers.map((id) => ({ layer: { id } }));
        },
    };
    return { map: map as unknown as MapLibreMap, asked };
}

/** Files whose bounds are given as [west, south, east, north] for tracks and for waypoints. */
function files(bounds: Record<string, { track: number[]; waypoints: number[] }>): FileBoundsLookup {
    const hits = (b: number[], box: { getWest(): number; getSouth(): number; getEast(): number; getNorth(): number }) =>
        b[0] <= box.getEast() && b[2] >= box.getWest() && b[1] <= box.getNorth() && b[3] >= box.getSouth();
    return {
        getStatistics: (id) =>
            bounds[id] && {
                intersectsBBox: (box) => hits(bounds[id].track, box),
                intersectsWaypointBBox: (box) => hits(bounds[id].waypoints, box),
            },
    };
}

const noop = () => undefined;

describe('listener bookkeeping', () => {
    it('keeps one record per layer with a list per event; unknown events add nothing', () => {
        const manager = new LayerEventManager(fakeMap([]).map, files({}));
        manager.on('click', 'gpx-1', noop);
        manager.on('mouseenter', 'gpx-1', noop);
        manager.on('wheel', 'gpx-2', noop);
        expect(manager._listeners.get('gpx-1')?.clicks).toEqual([noop]);
        expect(manager._listeners.get('gpx-1')?.mouseenters).toEqual([noop]);
        expect(manager._listeners.has('gpx-2')).toBe(true);
    });

    it('off removes every occurrence and drops the layer with its last listener', () => {
        const manager = new LayerEventManager(fakeMap([]).map, files({}));
        const other = () => undefined;
        manager.on('click', 'gpx-1', noop);
        manager.on('click', 'gpx-1', noop);
        manager.on('mousemove', 'gpx-1', other);
        manager.off('click', 'gpx-1', noop);
        expect(manager._listeners.get('gpx-1')?.clicks).toEqual([]);
        manager.off('mousemove', 'gpx-1', other);
        expect(manager._listeners.has('gpx-1')).toBe(false);
        manager.off('click', 'unknown', noop);
    });
});

describe('hit test', () => {
    const layers = ['gpx-1', 'gpx-1-waypoints', 'gpx-2', 'overpass', 'absent'];
    const open = files({
        'gpx-1': { track: [0, -0.2, 0.05, -0.1], waypoints: [5, 5, 6, 6] },
        'gpx-2': { track: [9, 9, 10, 10], waypoints: [9, 9, 10, 10] },
    });

    it('asks the renderer only for layers near the pointer: far files are skipped, other layers always asked', () => {
        const { map, asked } = fakeMap(layers.filter((l) => l !== 'absent'));
        const manager = new LayerEventManager(map, open);
        for (const id of layers) manager.on('click', id, noop);
        const hits = manager.hitTest({ x: 20, y: 150 });
        expect(asked).toEqual([['gpx-1', 'overpass']]);
        expect([...hits.keys()]).toEqual(['gpx-1', 'overpass']);
    });

    it('asks nothing when no candidate remains', () => {
        const { map, asked } = fakeMap(['gpx-2']);
        const manager = new LayerEventManager(map, open);
        manager.on('click', 'gpx-2', noop);
        expect(manager.hitTest({ x: 0, y: 0 }).size).toBe(0);
        expect(asked).toEqual([]);
    });
});
