// The anchors of one open file on the map while the routing tool is open, and what the pointer does with
// them: a map click adds a leg, hovering the line offers a temporary anchor, dragging an anchor reshapes the
// route, shift+click deletes it and a click opens its popup.
import { ListFileItem, ListTrackSegmentItem, loadSVGIcon, type Coordinates, type GPXFile } from 'gpx';
import type { Feature, FeatureCollection, Point } from 'geojson';
import type { GeoJSONSource, Map as MapLibreMap, MapMouseEvent, MapTouchEvent, Popup } from 'maplibre-gl';
import { get, type Readable, type Unsubscriber } from 'svelte/store';
import type { FileStateValue } from '../../store/files/file-state';
import { selection } from '../../store/selection/selection';
import { appSettings } from '../../store/settings/app-settings';
import { MapCursorState } from '../../map/cursor';
import type { LayerListener, LayerMouseEvent, LayerTouchEvent } from '../../map/layer-events';
import { map as mapStore, mapCursor } from '../../map/map-store';
import { MapOverlay } from '../../map/overlay';
import { anchorLayers } from '../../map/style/anchors';
import { streetViewEnabled } from '../../map/street-view/enabled';
import { currentTool, Tool } from '../tool';
import {
    canChangeStart,
    canStartLoopAt,
    collectAnchors,
    getNeighbouringAnchors,
    MAX_ANCHOR_ZOOM,
    MIN_ANCHOR_ZOOM,
    visibleAt,
    type AnchorFeature,
} from './anchors';
import {
    appendAnchor,
    deleteAnchor,
    insertAnchor,
    moveAnchor,
    permanentAnchorAt,
    startLoopAtAnchor,
    type AnchorRef,
} from './edits';

const ICON_ID = 'routing-control';
const ICON_SVG =
    '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 20 20"><circle cx="10" cy="10" r="8" fill="white" stroke="black" stroke-width="2"/></svg>';
/** A click this soon after the last drag movement ends the drag; it is no click of its own. */
const DRAG_CLICK_MS = 100;
/** The temporary anchor keeps this far from visible anchors and goes when the pointer leaves it by more. */
const ANCHOR_CLEARANCE_PX = 10;
const TEMPORARY_REACH_PX = 20;
/** How far from an anchor's centre the pointer still takes that anchor. */
const MARKER_REACH_PX = 12;

type AnchorProperties = Omit<AnchorFeature, 'lon' | 'lat'>;

interface ZoomLayer {
    id: string;
    anchors: AnchorFeature[];
}

function featureOf(anchor: AnchorFeature, at: Coordinates = anchor): Feature<Point, AnchorProperties> {
    const { trackIndex, segmentIndex, pointIndex, anchorIndex, minZoom } = anchor;
    return {
        type: 'Feature',
        geometry: { type: 'Point', coordinates: [at.lon, at.lat] },
        properties: { trackIndex, segmentIndex, pointIndex, anchorIndex, minZoom },
    };
}

const collection = (features: Feature<Point, AnchorProperties>[]): FeatureCollection<Point, AnchorProperties> => ({
    type: 'FeatureCollection',
    features,
});

const distancePx = (a: { x: number; y: number }, b: { x: number; y: number }) => Math.hypot(a.x - b.x, a.y - b.y);

export class RoutingControls {
    active = false;
    readonly fileId: string;
    readonly file: Readable<FileStateValue | undefined>;
    readonly layers = new Map<number, ZoomLayer>();
    anchors: AnchorFeature[] = [];
    readonly popup: Popup;
    readonly popupElement: HTMLElement;
    fileUnsubscribe: Unsubscriber = () => {};
    unsubscribes: Unsubscriber[] = [];
    draggedAnchorIndex: number | null = null;
    lastDraggedAnchorEventTime = 0;
    draggingStartingPosition = { x: 0, y: 0 };
    temporaryAnchor: AnchorFeature | null = null;

    private _map: MapLibreMap | undefined;
    /** Where the dragged marker (else the temporary one) is drawn, when not at its anchor's place. */
    private _markerAt: Coordinates | null = null;
    private readonly _updateControls = () => this.updateControls();
    private readonly _overlay = new MapOverlay({
        draw: (map) => {
            if (!map.hasImage(ICON_ID)) void this.loadIcon(map);
            for (const [zoom, layer] of this.layers) this.drawLayer(map, zoom, layer);
        },
        erase: (map) => {
            for (const layer of this.layers.values()) {
                if (map.getLayer(layer.id)) map.removeLayer(layer.id);
                if (map.getSource(layer.id)) map.removeSource(layer.id);
            }
        },
    });
    private readonly _onMapClick = (e: MapMouseEvent) => this.appendAnchor(e);
    private readonly _onLineMove: LayerListener = (e) => this.showTemporaryAnchor(e as LayerMouseEvent);
    private readonly _onLineClick: LayerListener = () => this.addIntermediateAnchor();
    private readonly _onTemporaryMove = (e: MapMouseEvent) => this.updateTemporaryAnchor(e);
    private readonly _onMove = (e: MapMouseEvent | MapTouchEvent) => this.onMouseMove(e);
    private readonly _onUp = (e: MapMouseEvent | MapTouchEvent) => this.onMouseUp(e);
    private readonly _anchorListeners: [string, LayerListener][] = [
        ['mouseenter', () => this.onMouseEnter()],
        ['mouseleave', () => this.onMouseLeave()],
        ['click', (e) => this.onClick(e as LayerMouseEvent)],
        ['contextmenu', (e) => this.onClick(e as LayerMouseEvent)],
        ['mousedown', (e) => this.onMouseDown(e as LayerMouseEvent)],
        ['touchstart', (e) => this.onTouchStart(e as LayerTouchEvent)],
    ];
    /** Anchor layers that carry our listeners (once each, also across style changes). */
    private readonly _listenedLayers = new Set<string>();
    private _popupCleanup: (() => void) | undefined;

    constructor(fileId: string, file: Readable<FileStateValue | undefined>, popup: Popup, popupElement: HTMLElement) {
        this.fileId = fileId;
        this.file = file;
        this.popup = popup;
        this.popupElement = popupElement;
        for (let zoom = MIN_ANCHOR_ZOOM; zoom <= MAX_ANCHOR_ZOOM; zoom++) {
            this.layers.set(zoom, { id: `routing-controls-${fileId}-${zoom}`, anchors: [] });
        }
        this.unsubscribes.push(
            selection.subscribe(() => this.addIfNeeded()),
            currentTool.subscribe(() => this.addIfNeeded()),
        );
    }

    private get document(): GPXFile | undefined {
        return get(this.file)?.file;
    }

    addIfNeeded(): void {
        if (get(currentTool) !== Tool.ROUTING) {
            if (this.active) this.remove();
            return;
        }
        const touched = get(selection).hasAnyChildren(new ListFileItem(this.fileId), true, ['waypoints']);
        if (touched) {
            if (this.active) this.updateControls();
            else this.add();
        } else if (this.active) {
            this.remove();
        }
    }

    add(): void {
        const map = get(mapStore);
        const events = mapStore.layerEventManager;
        if (!map || !events) return;
        this._map = map;
        this.active = true;
        this._overlay.attach(map);
        map.on('click', this._onMapClick);
        events.on('mousemove', this.fileId, this._onLineMove);
        events.on('click', this.fileId, this._onLineClick);
        this.fileUnsubscribe = this.file.subscribe(this._updateControls);
    }

    private async loadIcon(map: MapLibreMap): Promise<void> {
        const size = map.getCanvasContainer().offsetWidth > 1000 ? 56 : 80;
        try {
            await loadSVGIcon(map, ICON_ID, ICON_SVG, size);
        } catch {
            // Without its image the layer draws nothing; the next style load tries again.
        }
    }

    updateControls(): void {
        const map = this._map;
        const document = this.document;
        if (!this.active || !map || !document) return;
        for (const layer of this.layers.values()) layer.anchors = [];
        this.anchors = collectAnchors(this.fileId, document, get(selection));
        for (const anchor of this.anchors) this.layers.get(anchor.minZoom)?.anchors.push(anchor);
        if (this.temporaryAnchor) this.temporaryAnchor.anchorIndex = this.anchors.length;
        this._overlay.redraw();
    }

    private layerData(zoom: number, layer: ZoomLayer): FeatureCollection<Point, AnchorProperties> {
        const features = layer.anchors.map((anchor) =>
            featureOf(
                anchor,
                anchor.anchorIndex === this.draggedAnchorIndex && this._markerAt ? this._markerAt : anchor,
            ),
        );
        if (zoom === MIN_ANCHOR_ZOOM && this.temporaryAnchor) {
            features.push(featureOf(this.temporaryAnchor, this._markerAt ?? this.temporaryAnchor));
        }
        return collection(features);
    }

    private drawLayer(map: MapLibreMap, zoom: number, layer: ZoomLayer): void {
        const data = this.layerData(zoom, layer);
        const source = map.getSource(layer.id) as GeoJSONSource | undefined;
        if (source) source.setData(data);
        else map.addSource(layer.id, { type: 'geojson', data, promoteId: 'anchorIndex' });
        if (!map.getLayer(layer.id)) {
            map.addLayer(
                {
                    id: layer.id,
                    type: 'symbol',
                    source: layer.id,
                    minzoom: zoom,
                    layout: {
                        'icon-image': ICON_ID,
                        'icon-size': 0.25,
                        'icon-padding': 0,
                        'icon-allow-overlap': true,
                    },
                },
                map.getLayer(anchorLayers.routingControls) ? anchorLayers.routingControls : undefined,
            );
        }
        if (!this._listenedLayers.has(layer.id)) {
            this._listenedLayers.add(layer.id);
            for (const [event, listener] of this._anchorListeners)
                mapStore.layerEventManager?.on(event, layer.id, listener);
        }
    }

    /** Redraws only the zoom-0 source (temporary anchor, markers being moved). */
    private redrawMarkers(): void {
        const map = this._map;
        if (!map) return;
        const dragged = this.draggedAnchorIndex === null ? undefined : this.anchors[this.draggedAnchorIndex];
        const zooms = new Set([MIN_ANCHOR_ZOOM, dragged?.minZoom ?? MIN_ANCHOR_ZOOM]);
        for (const zoom of zooms) {
            const layer = this.layers.get(zoom);
            if (layer) (map.getSource(layer.id) as GeoJSONSource | undefined)?.setData(this.layerData(zoom, layer));
        }
    }

    remove(): void {
        this.active = false;
        const map = this._map;
        const events = mapStore.layerEventManager;
        this.removeTemporaryAnchor();
        this._overlay.detach();
        if (map) {
            map.off('click', this._onMapClick);
            map.off('mousemove', this._onMove);
            map.off('touchmove', this._onMove);
            map.off('mouseup', this._onUp);
            map.off('touchend', this._onUp);
        }
        if (events) {
            events.off('mousemove', this.fileId, this._onLineMove);
            events.off('click', this.fileId, this._onLineClick);
            for (const id of this._listenedLayers)
                for (const [event, listener] of this._anchorListeners) events.off(event, id, listener);
        }
        this._listenedLayers.clear();
        if (this.draggedAnchorIndex !== null) {
            map?.dragPan.enable();
            mapCursor.notify(MapCursorState.ANCHOR_DRAGGING, false);
            this.draggedAnchorIndex = null;
        }
        mapCursor.notify(MapCursorState.ANCHOR_HOVER, false);
        this.closePopup();
        this.fileUnsubscribe();
        this.fileUnsubscribe = () => {};
        this._map = undefined;
    }

    destroy(): void {
        this.remove();
        for (const unsubscribe of this.unsubscribes.splice(0)) unsubscribe();
    }

    private get zoom(): number | undefined {
        return this._map?.getZoom();
    }

    private get recentlyDragged(): boolean {
        return this.draggedAnchorIndex !== null || Date.now() - this.lastDraggedAnchorEventTime < DRAG_CLICK_MS;
    }

    /** The layers of this file under the pointer: its line and its anchors. */
    private hitsOwnLayers(point: { x: number; y: number }): boolean {
        const map = this._map;
        if (!map) return false;
        const ids = [this.fileId, ...[...this.layers.values()].map((layer) => layer.id)].filter((id) =>
            map.getLayer(id),
        );
        return ids.length > 0 && map.queryRenderedFeatures([point.x, point.y], { layers: ids }).length > 0;
    }

    appendAnchor(e: MapMouseEvent): void {
        if (get(streetViewEnabled) && get(appSettings.streetViewSource) === 'google') return;
        if (this.recentlyDragged || this.anchorIndexAt(e.point) !== null || this.hitsOwnLayers(e.point)) return;
        void this.appendAnchorWithCoordinates({ lat: e.lngLat.lat, lon: e.lngLat.lng });
    }

    appendAnchorWithCoordinates(place: Coordinates): Promise<boolean> {
        return appendAnchor(this.fileId, place);
    }

    // Temporary anchor

    private nearVisibleAnchor(point: { x: number; y: number }): boolean {
        const map = this._map;
        if (!map) return false;
        const zoom = this.zoom;
        return this.anchors.some(
            (anchor) =>
                visibleAt(anchor, zoom) &&
                distancePx(map.project([anchor.lon, anchor.lat]), point) <= ANCHOR_CLEARANCE_PX,
        );
    }

    showTemporaryAnchor(e: LayerMouseEvent): void {
        const map = this._map;
        if (!map || this.draggedAnchorIndex !== null || get(streetViewEnabled)) return;
        const properties = e.features?.find((feature) => feature.layer.id === this.fileId)?.properties;
        if (!properties) return;
        const trackIndex = Number(properties.trackIndex);
        const segmentIndex = Number(properties.segmentIndex);
        if (!get(selection).hasAnyParent(new ListTrackSegmentItem(this.fileId, trackIndex, segmentIndex))) return;
        if (this.nearVisibleAnchor(e.point)) return;
        const hadOne = this.temporaryAnchor !== null;
        this.temporaryAnchor = {
            lon: e.lngLat.lng,
            lat: e.lngLat.lat,
            trackIndex,
            segmentIndex,
            pointIndex: 0,
            anchorIndex: this.anchors.length,
            minZoom: MIN_ANCHOR_ZOOM,
        };
        this._markerAt = null;
        this.redrawMarkers();
        if (!hadOne) {
            mapCursor.notify(MapCursorState.ANCHOR_HOVER, true);
            map.on('mousemove', this._onTemporaryMove);
        }
    }

    updateTemporaryAnchor(e: MapMouseEvent): void {
        const map = this._map;
        const temporary = this.temporaryAnchor;
        if (!map || !temporary) return;
        if (this.draggedAnchorIndex !== null) {
            map.off('mousemove', this._onTemporaryMove);
            return;
        }
        const stored = map.project([temporary.lon, temporary.lat]);
        if (distancePx(stored, e.point) > TEMPORARY_REACH_PX || this.nearVisibleAnchor(e.point)) {
            this.removeTemporaryAnchor();
            return;
        }
        this._markerAt = { lat: e.lngLat.lat, lon: e.lngLat.lng };
        this.redrawMarkers();
    }

    removeTemporaryAnchor(): void {
        if (!this.temporaryAnchor) return;
        this.temporaryAnchor = null;
        this._markerAt = null;
        this._map?.off('mousemove', this._onTemporaryMove);
        mapCursor.notify(MapCursorState.ANCHOR_HOVER, false);
        this.redrawMarkers();
    }

    addIntermediateAnchor(): void {
        const temporary = this.temporaryAnchor;
        if (!temporary || this.recentlyDragged) return;
        this.removeTemporaryAnchor();
        void insertAnchor(this.fileId, temporary.trackIndex, temporary.segmentIndex, temporary);
    }

    // Dragging

    private isTemporary(anchorIndex: number): boolean {
        return this.temporaryAnchor !== null && anchorIndex === this.anchors.length;
    }

    /**
     * The anchor under the pointer: the nearest drawn marker within reach. The drawn features may still be
     * those of the file before its last change, so their own indices are not trusted.
     */
    private anchorIndexAt(point: { x: number; y: number }): number | null {
        const map = this._map;
        if (!map) return null;
        const zoom = this.zoom;
        let best: number | null = null;
        let bestDistance = MARKER_REACH_PX;
        const consider = (index: number, at: Coordinates) => {
            const distance = distancePx(map.project([at.lon, at.lat]), point);
            if (distance <= bestDistance) {
                best = index;
                bestDistance = distance;
            }
        };
        this.anchors.forEach((anchor, index) => {
            if (visibleAt(anchor, zoom)) consider(index, anchor);
        });
        if (this.temporaryAnchor) consider(this.anchors.length, this._markerAt ?? this.temporaryAnchor);
        return best;
    }

    private startDrag(anchorIndex: number, point: { x: number; y: number }, touch: boolean): void {
        const map = this._map;
        if (!map) return;
        // Only the marker being dragged follows the pointer.
        if (!this.isTemporary(anchorIndex)) this.removeTemporaryAnchor();
        map.dragPan.disable();
        this.draggedAnchorIndex = anchorIndex;
        this.draggingStartingPosition = { x: point.x, y: point.y };
        this._markerAt = null;
        map.on(touch ? 'touchmove' : 'mousemove', this._onMove);
        map.once(touch ? 'touchend' : 'mouseup', this._onUp);
    }

    onMouseDown(e: LayerMouseEvent): void {
        const anchorIndex = this.anchorIndexAt(e.point);
        if (anchorIndex === null) return;
        e.preventDefault();
        e.originalEvent?.preventDefault();
        this.startDrag(anchorIndex, e.point, false);
    }

    onTouchStart(e: LayerTouchEvent): void {
        if (e.points.length !== 1) return;
        const anchorIndex = this.anchorIndexAt(e.point);
        if (anchorIndex === null) return;
        e.preventDefault();
        this.startDrag(anchorIndex, e.point, true);
    }

    onMouseMove(e: MapMouseEvent | MapTouchEvent): void {
        if (this.draggedAnchorIndex === null) return;
        if (distancePx(e.point, this.draggingStartingPosition) === 0) return;
        mapCursor.notify(MapCursorState.ANCHOR_DRAGGING, true);
        this._markerAt = { lat: e.lngLat.lat, lon: e.lngLat.lng };
        this.redrawMarkers();
        this.lastDraggedAnchorEventTime = Date.now();
    }

    onMouseUp(e: MapMouseEvent | MapTouchEvent): void {
        const map = this._map;
        mapCursor.notify(MapCursorState.ANCHOR_DRAGGING, false);
        map?.dragPan.enable();
        map?.off('mousemove', this._onMove);
        map?.off('touchmove', this._onMove);
        const index = this.draggedAnchorIndex;
        if (index === null) return;
        if (distancePx(e.point, this.draggingStartingPosition) === 0) {
            this.draggedAnchorIndex = null;
            return;
        }
        const place = { lat: e.lngLat.lat, lon: e.lngLat.lng };
        void this.moveAnchor(index, place);
        this.draggedAnchorIndex = null;
        this.lastDraggedAnchorEventTime = Date.now();
    }

    async moveAnchor(anchorIndex: number, place: Coordinates): Promise<void> {
        const document = this.document;
        if (!document) return;
        let anchor: AnchorRef | undefined = this.anchors[anchorIndex];
        const temporary = this.isTemporary(anchorIndex) ? this.temporaryAnchor : null;
        if (temporary) {
            anchor = permanentAnchorAt(document, temporary.trackIndex, temporary.segmentIndex, temporary);
            this.removeTemporaryAnchor();
        }
        if (!anchor) return;
        const neighbours = getNeighbouringAnchors(
            this.anchors,
            { ...anchor, anchorIndex, minZoom: MIN_ANCHOR_ZOOM },
            this.zoom,
        );
        const changed = await moveAnchor(this.fileId, anchor, neighbours, place);
        // A refused move puts the marker back at its anchor.
        if (!changed) {
            this._markerAt = null;
            this.updateControls();
        }
    }

    // Clicks on anchors

    onMouseEnter(): void {
        mapCursor.notify(MapCursorState.ANCHOR_HOVER, true);
    }

    onMouseLeave(): void {
        if (!this.temporaryAnchor) mapCursor.notify(MapCursorState.ANCHOR_HOVER, false);
    }

    onClick(e: LayerMouseEvent): void {
        e.preventDefault();
        e.originalEvent?.preventDefault();
        if (this.recentlyDragged) return;
        const anchorIndex = this.anchorIndexAt(e.point);
        if (anchorIndex === null) return;
        if (this.isTemporary(anchorIndex)) {
            this.addIntermediateAnchor();
            return;
        }
        const anchor = this.anchors[anchorIndex];
        if (!anchor) return;
        if (e.originalEvent?.shiftKey) {
            void this.deleteAnchor(anchor);
            return;
        }
        const points = this.document?.trk[anchor.trackIndex]?.trkseg[anchor.segmentIndex]?.trkpt ?? [];
        canChangeStart.set(canStartLoopAt(points[0], points.at(-1), anchor.pointIndex));
        this.openPopup(anchor, e);
    }

    private openPopup(anchor: AnchorFeature, e: LayerMouseEvent): void {
        const map = this._map;
        if (!map) return;
        this.closePopup();
        const onDelete = () => void this.deleteAnchor(anchor);
        const onChangeStart = () => void this.startLoopAtAnchor(anchor);
        const element = this.popupElement;
        element.addEventListener('delete', onDelete, { once: true });
        element.addEventListener('change-start', onChangeStart, { once: true });
        const cleanup = () => {
            element.removeEventListener('delete', onDelete);
            element.removeEventListener('change-start', onChangeStart);
            this.popup.off('close', cleanup);
            if (this._popupCleanup === cleanup) this._popupCleanup = undefined;
        };
        this._popupCleanup = cleanup;
        this.popup.setLngLat(e.lngLat).addTo(map);
        this.popup.on('close', cleanup);
    }

    private closePopup(): void {
        this._popupCleanup?.();
        if (this.popup.isOpen()) this.popup.remove();
    }

    deleteAnchor(anchor: AnchorFeature): Promise<boolean> {
        this.closePopup();
        return deleteAnchor(this.fileId, anchor, getNeighbouringAnchors(this.anchors, anchor, this.zoom));
    }

    startLoopAtAnchor(anchor: AnchorFeature): Promise<boolean> {
        this.closePopup();
        return startLoopAtAnchor(this.fileId, anchor);
    }
}
