import { VectorTile } from '@mapbox/vector-tile';
import type { Map as MapLibreMap } from 'maplibre-gl';
import { PbfReader } from 'pbf';
import { beforeEach, describe, expect, it } from 'vitest';
import { MapCursorState } from '../cursor';
import type { LayerListener, LayerMouseEvent } from '../layer-events';
import { startServices } from '../test/support';
import { FakeMap } from '../test/fake-map';
import { GoogleStreetView, panoramaAddress } from './google-street-view';
import { IMAGE_LAYER, MapillaryLayer, SEQUENCE_LAYER, type HeadingMarker, type ImageViewer } from './mapillary-layer';

/** The map with the anchors of the style manager, sources that can be removed, bounds and panning. */
class StreetMap extends FakeMap {
    panned: [number, number][] = [];
    constructor() {
        super();
        this.setStyle({
            version: 8,
            sources: {},
            layers: ['overlays-end', 'mapillary-end', 'tracks-end'].map((id) => ({ id, type: 'background' }) as const),
        });
    }
    removeSource(id: string) {
        delete this.sources[id];
    }
    getBounds() {
        return { contains: ([lng, lat]: [number, number]) => Math.abs(lng - 7.9) < 0.1 && Math.abs(lat - 46.5) < 0.1 };
    }
    panTo(position: [number, number]) {
        this.panned.push(position);
    }
}

class FakeLayerEvents {
    listeners: { event: string; layer: string; listener: LayerListener }[] = [];
    on(event: string, layer: string, listener: LayerListener) {
        this.listeners.push({ event, layer, listener });
    }
    off(event: string, layer: string, listener: LayerListener) {
        this.listeners = this.listeners.filter(
            (l) => !(l.event === event && l.layer === layer && l.listener === listener),
        );
    }
    fire(event: string, layer: string, features?: { properties: Record<string, unknown> }[]) {
        for (const l of this.listeners.filter((l) => l.event === event && l.layer === layer))
            l.listener({ features } as unknown as LayerMouseEvent);
    }
}

class FakeCursor {
    states = new Set<MapCursorState>();
    notify(state: MapCursorState, on: boolean) {
        if (on) this.states.add(state);
        else this.states.delete(state);
    }
}

class FakeViewer implements ImageViewer {
    handlers: Record<string, ((event: { bearing: number }) => void)[]> = {};
    movedTo: string[] = [];
    position = { lng: 7.9, lat: 46.5 };
    positionAnswer: Promise<void> = Promise.resolve();
    on(type: string, handler: (event: { bearing: number }) => void) {
        (this.handlers[type] ??= []).push(handler);
    }
    async getPosition() {
        await this.positionAnswer;
        return this.position;
    }
    moveTo(id: string) {
        this.movedTo.push(id);
        return Promise.reject(new Error('no such image at the service'));
    }
    resize() {}
    fire(type: string, event = { bearing: 0 }) {
        for (const handler of this.handlers[type] ?? []) handler(event);
    }
}

class FakeMarker implements HeadingMarker {
    onMap = false;
    at: unknown;
    rotation = 0;
    setLngLat(position: unknown) {
        this.at = position;
        return this;
    }
    setRotation(bearing: number) {
        this.rotation = bearing;
        return this;
    }
    addTo() {
        this.onMap = true;
        return this;
    }
    remove() {
        this.onMap = false;
        return this;
    }
}

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

describe('imagery coverage and viewer', () => {
    let map: StreetMap;
    let events: FakeLayerEvents;
    let cursor: FakeCursor;
    let viewer: FakeViewer;
    let marker: FakeMarker;
    let layer: MapillaryLayer;
    beforeEach(() => {
        map = new StreetMap();
        events = new FakeLayerEvents();
        cursor = new FakeCursor();
        viewer = new FakeViewer();
        marker = new FakeMarker();
        layer = new MapillaryLayer(
            { map: map as unknown as MapLibreMap, layerEventManager: events, cursor },
            { accessToken: 'MLY|1|ab', popupOpen: { value: false }, marker, loadViewer: async () => viewer },
        );
    });

    it('adds the token-bearing source and the two layers below their anchor, once, and again after a basemap change', () => {
        layer.add();
        layer.add();
        expect(map.sources.mapillary).toEqual({
            type: 'vector',
            tiles: [
                'https://tiles.mapillary.com/maps/vtp/mly1_computed_public/2/{z}/{x}/{y}?access_token=MLY%7C1%7Cab',
            ],
            minzoom: 6,
            maxzoom: 14,
        });
        expect(map.layerIds()).toEqual(['overlays-end', SEQUENCE_LAYER, IMAGE_LAYER, 'mapillary-end', 'tracks-end']);
        expect(events.listeners.map((l) => `${l.event} ${l.layer}`)).toEqual([
            `mouseenter ${IMAGE_LAYER}`,
            `mouseleave ${IMAGE_LAYER}`,
        ]);
        map.setStyle({ version: 8, sources: {}, layers: [{ id: 'mapillary-end', type: 'background' }] });
        expect(map.layerIds()).toEqual([SEQUENCE_LAYER, IMAGE_LAYER, 'mapillary-end']);
        layer.remove();
        map.setStyle({ version: 8, sources: {}, layers: [{ id: 'mapillary-end', type: 'background' }] });
        expect(map.layerIds()).toEqual(['mapillary-end']);
        expect(map.sources).toEqual({});
        expect(events.listeners).toEqual([]);
    });

    it('moves the viewer to a hovered image; its positions show the box, place the marker and pan to it', async () => {
        layer.add();
        events.fire('mouseenter', IMAGE_LAYER, [{ properties: { id: 12345 } }]);
        expect(cursor.states.has(MapCursorState.MAPILLARY_HOVER)).toBe(true);
        await settle();
        expect(viewer.movedTo).toEqual(['12345']);
        expect(layer.popupOpen.value).toBe(false);
        viewer.fire('position');
        await settle();
        expect(layer.popupOpen.value).toBe(true);
        expect(marker).toMatchObject({ onMap: true, at: [7.9, 46.5] });
        expect(map.panned).toEqual([]);
        viewer.fire('bearing', { bearing: 135 });
        expect(marker.rotation).toBe(135);
        viewer.position = { lng: 9, lat: 47 };
        viewer.fire('position');
        await settle();
        expect(map.panned).toEqual([[9, 47]]);
        events.fire('mouseleave', IMAGE_LAYER);
        expect(cursor.states.size).toBe(0);
        // Another image while active moves the same viewer without closing it.
        events.fire('mouseenter', IMAGE_LAYER, [{ properties: { id: 678 } }]);
        await settle();
        expect(viewer.movedTo).toEqual(['12345', '678']);
        expect(layer.popupOpen.value).toBe(true);
    });

    it('ignores a hovered sequence line and an image without an id', async () => {
        layer.add();
        events.fire('mouseenter', SEQUENCE_LAYER, [{ properties: { id: 'seq' } }]);
        events.fire('mouseenter', IMAGE_LAYER, [{ properties: {} }]);
        await settle();
        expect(layer.active).toBe(false);
        expect(viewer.movedTo).toEqual([]);
        expect(cursor.states.size).toBe(0);
    });

    it('once closed or switched off, a late viewer position shows neither box nor marker', async () => {
        layer.add();
        events.fire('mouseenter', IMAGE_LAYER, [{ properties: { id: 1 } }]);
        await settle();
        viewer.fire('position');
        await settle();
        let answer!: () => void;
        viewer.positionAnswer = new Promise((resolve) => (answer = resolve));
        viewer.fire('position');
        layer.remove();
        answer();
        await settle();
        expect(layer.popupOpen.value).toBe(false);
        expect(marker.onMap).toBe(false);
        viewer.fire('position');
        viewer.fire('bearing', { bearing: 90 });
        await settle();
        expect(layer.popupOpen.value).toBe(false);
        expect(marker).toMatchObject({ onMap: false, rotation: 0 });
    });
});

describe('panorama of a clicked place', () => {
    it('opens the panorama address of the clicked point; the cursor is a crosshair only while on', () => {
        const map = new FakeMap();
        const cursor = new FakeCursor();
        const opened: string[] = [];
        const google = new GoogleStreetView(map as unknown as MapLibreMap, cursor, (url) => opened.push(url));
        google.add();
        google.add();
        expect(cursor.states).toEqual(new Set([MapCursorState.STREET_VIEW_CROSSHAIR]));
        map.fire('click', { lngLat: { lat: 46.5, lng: 7.9 } });
        expect(opened).toEqual([panoramaAddress(46.5, 7.9)]);
        expect(new URL(opened[0]).searchParams.get('viewpoint')).toBe('46.5,7.9');
        expect(opened[0]).toBe('https://www.google.com/maps/@?api=1&map_action=pano&viewpoint=46.5,7.9');
        google.remove();
        map.fire('click', { lngLat: { lat: 1, lng: 2 } });
        expect(opened).toHaveLength(1);
        expect(cursor.states.size).toBe(0);
    });
});

describe('coverage tiles of the fixture server', () => {
    it('are vector tiles with sequence lines at every zoom and image dots with numeric ids at zoom 14', async () => {
        const services = await startServices();
        try {
            const base = `${services.origin}/maps/vtp/mly1_computed_public/2`;
            expect((await fetch(`${base}/14/8456/5828`)).status).toBe(401);
            const read = async (z: number, x: number, y: number) =>
                new VectorTile(
                    new PbfReader(
                        new Uint8Array(
                            await (await fetch(`${base}/${z}/${x}/${y}?access_token=MLY|1|ab`)).arrayBuffer(),
                        ),
                    ),
                );
            const high = await read(14, 8456, 5828);
            expect(Object.keys(high.layers).sort()).toEqual(['image', 'sequence']);
            expect(high.layers.sequence.feature(0).type).toBe(2);
            const image = high.layers.image.feature(0);
            expect(image.type).toBe(1);
            expect(typeof image.properties.id).toBe('number');
            expect(image.properties).toMatchObject({
                compass_angle: 90,
                is_pano: false,
                sequence_id: 'fixture-14-8456-5828',
            });
            expect(high.layers.image.length).toBe(5);
            const low = await read(10, 528, 364);
            expect(Object.keys(low.layers)).toEqual(['sequence']);
        } finally {
            await services.close();
        }
    });
});
