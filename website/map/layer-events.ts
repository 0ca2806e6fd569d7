// Per-layer pointer events with a cheap hit test: file layers whose bounds miss a ±30 px box around the
// pointer are dropped before the renderer is asked for features.
import {
    LngLatBounds,
    MapMouseEvent,
    MapTouchEvent,
    type Map as MapLibreMap,
    type MapGeoJSONFeature,
} from 'maplibre-gl';
import { fileStateCollection } from '../store/files/collection';

export type LayerEventName =
    'mousemove' | 'mouseenter' | 'mouseleave' | 'mousedown' | 'click' | 'contextmenu' | 'touchstart';

export type LayerMouseEvent = MapMouseEvent & { features?: MapGeoJSONFeature[] };
export type LayerTouchEvent = MapTouchEvent & { features?: MapGeoJSONFeature[] };
export type LayerListener = (event: LayerMouseEvent | LayerTouchEvent) => void;

interface LayerRecord {
    features: MapGeoJSONFeature[];
    mousemoves: LayerListener[];
    mouseenters: LayerListener[];
    mouseleaves: LayerListener[];
    mousedowns: LayerListener[];
    clicks: LayerListener[];
    contextmenus: LayerListener[];
    touchstarts: LayerListener[];
}

type ListenerList = Exclude<keyof LayerRecord, 'features'>;

const LISTS: Record<LayerEventName, ListenerList> = {
    mousemove: 'mousemoves',
    mouseenter: 'mouseenters',
    mouseleave: 'mouseleaves',
    mousedown: 'mousedowns',
    click: 'clicks',
    contextmenu: 'contextmenus',
    touchstart: 'touchstarts',
};

const HIT_BOX_PX = 30;
const WAYPOINTS = '-waypoints';

/** Statistics of open files by id (the open-file collection). */
export interface FileBoundsLookup {
    getStatistics(
        id: string,
    ): { intersectsBBox(box: LngLatBounds): boolean; intersectsWaypointBBox(box: LngLatBounds): boolean } | undefined;
}

export class LayerEventManager {
    readonly _map: MapLibreMap;
    readonly _listeners = new Map<string, LayerRecord>();
    private readonly _files: FileBoundsLookup;

    constructor(map: MapLibreMap, files: FileBoundsLookup = fileStateCollection) {
        this._map = map;
        this._files = files;
        map.on('mousemove', (e) => this._onMouseMove(e));
        map.on('click', (e) => this._dispatch(e, 'clicks', 'click'));
        map.on('contextmenu', (e) => this._dispatch(e, 'contextmenus', 'contextmenu'));
        map.on('mousedown', (e) => this._dispatch(e, 'mousedowns', 'mousedown'));
        map.on('touchstart', (e) => this._onTouchStart(e));
    }

    on(event: string, layerId: string, listener: LayerListener): void {
        let record = this._listeners.get(layerId);
        if (!record) {
            record = {
                features: [],
                mousemoves: [],
                mouseenters: [],
                mouseleaves: [],
                mousedowns: [],
                clicks: [],
                contextmenus: [],
                touchstarts: [],
            };
            this._listeners.set(layerId, record);
        }
        const list = LISTS[event as LayerEventName];
        if (list) record[list].push(listener);
    }

    off(event: string, layerId: string, listener: LayerListener): void {
        const record = this._listeners.get(layerId);
        const list = LISTS[event as LayerEventName];
        if (!record || !list) return;
        record[list] = record[list].filter((l) => l !== listener);
        if (Object.values(LISTS).every((name) => record[name].length === 0)) this._listeners.delete(layerId);
    }

    private _candidates(box: LngLatBounds): string[] {
        const candidates: string[] = [];
        for (const layerId of this._listeners.keys()) {
            if (!this._map.getLayer(layerId)) continue;
            const waypoints = layerId.includes(WAYPOINTS);
            const statistics = this._files.getStatistics(waypoints ? layerId.replace(WAYPOINTS, '') : layerId);
            if (!statistics || (waypoints ? statistics.intersectsWaypointBBox(box) : statistics.intersectsBBox(box))) {
                candidates.push(layerId);
            }
        }
        return candidates;
    }

    /** Rendered features under the pointer, by layer id. */
    hitTest(point: { x: number; y: number }): Map<string, MapGeoJSONFeature[]> {
        const box = new LngLatBounds(
            this._map.unproject([point.x - HIT_BOX_PX, point.y + HIT_BOX_PX]),
            this._map.unproject([point.x + HIT_BOX_PX, point.y - HIT_BOX_PX]),
        );
        const candidates = this._candidates(box);
        const byLayer = new Map<string, MapGeoJSONFeature[]>();
        if (candidates.length === 0) return byLayer;
        for (const feature of this._map.queryRenderedFeatures([point.x, point.y], { layers: candidates })) {
            const list = byLayer.get(feature.layer.id);
            if (list) list.push(feature);
            else byLayer.set(feature.layer.id, [feature]);
        }
        return byLayer;
    }

    private _mouseEvent(type: LayerEventName, e: MapMouseEvent, features?: MapGeoJSONFeature[]): LayerMouseEvent {
        const event = new MapMouseEvent(type, this._map, e.originalEvent) as LayerMouseEvent;
        if (features) event.features = features;
        return event;
    }

    private _onMouseMove(e: MapMouseEvent): void {
        // A drag produces no hover events.
        if (e.originalEvent.buttons !== 0) return;
        const hits = this.hitTest(e.point);
        for (const [layerId, record] of this._listeners) {
            const features = hits.get(layerId) ?? [];
            if ((features.length === 0) !== (record.features.length === 0)) {
                if (features.length > 0)
                    for (const l of record.mouseenters) l(this._mouseEvent('mouseenter', e, features));
                else for (const l of record.mouseleaves) l(this._mouseEvent('mouseleave', e));
            }
            if (features.length > 0) for (const l of record.mousemoves) l(this._mouseEvent('mousemove', e, features));
            record.features = features;
        }
    }

    private _dispatch(e: MapMouseEvent, list: 'clicks' | 'contextmenus' | 'mousedowns', type: LayerEventName): void {
        const hits = this.hitTest(e.point);
        for (const [layerId, features] of hits) {
            const record = this._listeners.get(layerId);
            if (!record || features.length === 0) continue;
            for (const l of record[list]) l(this._mouseEvent(type, e, features));
        }
    }

    private _onTouchStart(e: MapTouchEvent): void {
        const hits = this.hitTest(e.point);
        for (const [layerId, features] of hits) {
            const record = this._listeners.get(layerId);
            if (!record || features.length === 0) continue;
            const event = new MapTouchEvent('touchstart', this._map, e.originalEvent) as LayerTouchEvent;
            event.features = features;
            for (const l of record.touchstarts) l(event);
        }
    }
}
