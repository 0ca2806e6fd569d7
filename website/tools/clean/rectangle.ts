// The rectangle the clean tool deletes inside or outside of: drawn by pressing and dragging on the map,
// which does not pan while the tool is open.
import type { Bounds, Coordinates } from 'gpx';
import type { Feature, Polygon } from 'geojson';
import type { FillLayerSpecification, MapMouseEvent, MapTouchEvent, Map as MapLibreMap } from 'maplibre-gl';
import { get, writable, type Readable, type Unsubscriber } from 'svelte/store';
import { MapCursorState } from '../../map/cursor';
import { map, mapCursor } from '../../map/map-store';
import { anchorLayers } from '../../map/style/anchors';
import { removeGeoJSONLayer, setGeoJSONLayer } from '../../map/geojson-layer';
import { MapOverlay } from '../../map/overlay';

export enum CleanType {
    INSIDE = 'inside',
    OUTSIDE = 'outside',
}

/** No corner, or the two opposite corners of the rectangle. */
export type Corners = [] | [Coordinates, Coordinates];

export const RECTANGLE_ID = 'rectangle';

/** South-west and north-east corners, as the clean action takes them. */
export function rectangleBounds([a, b]: [Coordinates, Coordinates]): Bounds {
    return [
        { lat: Math.min(a.lat, b.lat), lon: Math.min(a.lon, b.lon) },
        { lat: Math.max(a.lat, b.lat), lon: Math.max(a.lon, b.lon) },
    ];
}

export function rectanglePolygon([c0, c1]: [Coordinates, Coordinates]): Feature<Polygon> {
    return {
        type: 'Feature',
        properties: {},
        geometry: {
            type: 'Polygon',
            coordinates: [
                [
                    [c0.lon, c0.lat],
                    [c1.lon, c0.lat],
                    [c1.lon, c1.lat],
                    [c0.lon, c1.lat],
                    [c0.lon, c0.lat],
                ],
            ],
        },
    };
}

const rectangleLayer: FillLayerSpecification = {
    id: RECTANGLE_ID,
    type: 'fill',
    source: RECTANGLE_ID,
    paint: { 'fill-color': 'SteelBlue', 'fill-opacity': 0.5 },
};

type PointerEvent = MapMouseEvent | MapTouchEvent;

/** The drawing interaction of one mounted clean panel; `destroy` gives the map back as it was. */
export class CleanRectangle {
    private readonly _corners = writable<Corners>([]);
    readonly corners: Readable<Corners> = { subscribe: this._corners.subscribe };
    private _drawing = false;
    private _map: MapLibreMap | undefined;
    private readonly _unsubscribes: Unsubscriber[];
    private readonly _overlay = new MapOverlay({
        draw: (m) => {
            const corners = get(this._corners);
            if (corners.length === 0) removeGeoJSONLayer(m, RECTANGLE_ID);
            else setGeoJSONLayer(m, rectangleLayer, rectanglePolygon(corners), anchorLayers.interactions);
        },
        erase: (m) => removeGeoJSONLayer(m, RECTANGLE_ID),
    });
    private readonly _press = (e: PointerEvent) => {
        if ('button' in e.originalEvent && e.originalEvent.button !== 0) return;
        const corner = { lat: e.lngLat.lat, lon: e.lngLat.lng };
        this._drawing = true;
        this._corners.set([corner, { ...corner }]);
    };
    private readonly _move = (e: PointerEvent) => {
        if (!this._drawing) return;
        const [first] = get(this._corners);
        if (first) this._corners.set([first, { lat: e.lngLat.lat, lon: e.lngLat.lng }]);
    };
    private readonly _release = () => {
        this._drawing = false;
    };

    constructor() {
        this._unsubscribes = [
            map.subscribe((m) => this._attach(m)),
            this._corners.subscribe(() => this._overlay.redraw()),
        ];
    }

    clear(): void {
        this._drawing = false;
        this._corners.set([]);
    }

    destroy(): void {
        for (const unsubscribe of this._unsubscribes.splice(0)) unsubscribe();
        this._attach(undefined);
    }

    private _attach(m: MapLibreMap | undefined): void {
        if (m === this._map) return;
        const previous = this._map;
        if (previous) {
            mapCursor.notify(MapCursorState.TOOL_WITH_CROSSHAIR, false);
            previous.off('mousedown', this._press);
            previous.off('touchstart', this._press);
            previous.off('mousemove', this._move);
            previous.off('touchmove', this._move);
            previous.off('mouseup', this._release);
            previous.off('touchend', this._release);
            previous.dragPan.enable();
        }
        this._overlay.attach(m);
        this._map = m;
        if (!m) return;
        mapCursor.notify(MapCursorState.TOOL_WITH_CROSSHAIR, true);
        m.on('mousedown', this._press);
        m.on('touchstart', this._press);
        m.on('mousemove', this._move);
        m.on('touchmove', this._move);
        m.on('mouseup', this._release);
        m.on('touchend', this._release);
        m.dragPan.disable();
    }
}
