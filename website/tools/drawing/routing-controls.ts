// The anchors of one open file on the map while the routing tool is open, and what the pointer does with
// them: a map click adds a leg, hovering the line offers a temporary anchor, dragging an anchor reshapes the
// route, shift+click deletes it and a click opens its popup.
import { ListFileItem, ListTrackSegmentItem, loadSVGIcon, type Coordinates, type GPXFile } from 'gpx';
import type { Feature, FeatureCollection, Point } from 'geojson';
import type {
    FilterSpecification,
    GeoJSONSource,
    Map as MapLibreMap,
    MapMouseEvent,
    MapTouchEvent,
    Popup,
} from 'maplibre-gl';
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

/** A layer of markers: the anchors that show from its zoom on, or the moved markers. */
interface MarkerLayer {
    id: string;
    source: string;
    zoom: number;
    filter?: FilterSpecification;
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

/** Whether two lists of anchors draw the same markers. */
function sameAnchors(a: readonly AnchorFeature[], b: readonly AnchorFeature[]): boolean {
    if (a.length !== b.length) return false;
    return a.every((anchor, k) => {
        const other = b[k];
        return (
            anchor.lon === other.lon &&
            anchor.lat === other.lat &&
            anchor.trackIndex === other.trackIndex &&
            anchor.segmentIndex === other.segmentIndex &&
            anchor.pointIndex === other.pointIndex &&
            anchor.minZoom === other.minZoom
        );
    });
}

const distancePx = (a: { x: number; y: number }, b: { x: number; y: number }) => Math.hypot(a.x - b.x, a.y - b.y);

export class RoutingControls {
    active = false;
    readonly fileId: string;
    readonly file: Readable<FileStateValue | undefined>;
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
    /**
     * Every anchor goes to the map in one source, shown by a layer per zoom from which it shows; the
     * temporary and the dragged marker in a small source of their own, so that moving them sends no anchor.
     */
    private readonly _anchorSource: string;
    private readonly _markerSource: string;
    /** The layer of each zoom, and the markers' layer last. */
    private readonly _layers: MarkerLayer[] = [];
    /** The anchor the anchors' source leaves out: the dragged one, drawn by the markers' source meanwhile. */
    private _leftOut: number | null = null;
    /** Whether the markers' source holds any marker. */
    private _markersShown = false;
    private readonly _updateControls = () => this.updateControls();
    private readonly _overlay = new MapOverlay({
        draw: (map) => {
            if (!map.hasImage(ICON_ID)) void this.loadIcon(map);
            this.setSource(map, this._anchorSource, this.anchorData());
            const markers = this.markerData();
            this.setSource(map, this._markerSource, markers);
            this._markersShown = markers.features.length > 0;
            for (const layer of this._layers) this.addLayer(map, layer);
        },
        erase: (map) => {
            for (const { id } of this._layers) if (map.getLayer(id)) map.removeLayer(id);
            for (const id of [this._anchorSource, this._markerSource]) if (map.getSource(id)) map.removeSource(id);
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
        this._anchorSource = `routing-controls-${fileId}`;
        this._markerSource = `routing-controls-${fileId}-markers`;
        for (let zoom = MIN_ANCHOR_ZOOM; zoom <= MAX_ANCHOR_ZOOM; zoom++) {
            const filter: FilterSpecification = ['==', ['get', 'minZoom'], zoom];
            this._layers.push({ id: `routing-controls-${fileId}-${zoom}`, source: this._anchorSource, zoom, filter });
        }
        this._layers.push({ id: this._markerSource, source: this._markerSource, zoom: MIN_ANCHOR_ZOOM });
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

    /** Collects the file's anchors; the map is sent them only when they differ from those it shows. */
    updateControls(): void {
        const map = this._map;
        const document = this.document;
        if (!this.active || !map || !document) return;
        const anchors = collectAnchors(this.fileId, document, get(selection));
        if (this.temporaryAnchor) this.temporaryAnchor.anchorIndex = anchors.length;
        // A change of the selection and the new version of the file each come here; the same anchors go once.
        const changed = !sameAnchors(anchors, this.anchors);
        if (changed) this.anchors = anchors;
        this.redraw(changed);
    }

    /** The anchor a drag shows elsewhere, if any. */
    private get movedAnchor(): number | null {
        const index = this.draggedAnchorIndex;
        return index !== null && this._markerAt && !this.isTemporary(index) ? index : null;
    }

    private anchorData(): FeatureCollection<Point, AnchorProperties> {
        this._leftOut = this.movedAnchor;
        const shown = this.anchors.filter((anchor) => anchor.anchorIndex !== this._leftOut);
        return collection(shown.map((anchor) => featureOf(anchor)));
    }

    private markerData(): FeatureCollection<Point, AnchorProperties> {
        const features: Feature<Point, AnchorProperties>[] = [];
        const moved = this.movedAnchor;
        if (moved !== null && this.anchors[moved]) features.push(featureOf(this.anchors[moved], this._markerAt!));
        if (this.temporaryAnchor)
            features.push(featureOf(this.temporaryAnchor, this._markerAt ?? this.temporaryAnchor));
        return collection(features);
    }

    private setSource(map: MapLibreMap, id: string, data: FeatureCollection<Point, AnchorProperties>): void {
        const source = map.getSource(id) as GeoJSONSource | undefined;
        if (source) void source.setData(data);
        else map.addSource(id, { type: 'geojson', data, promoteId: 'anchorIndex' });
    }

    private addLayer(map: MapLibreMap, layer: MarkerLayer): void {
        if (!map.getLayer(layer.id)) {
            map.addLayer(
                {
                    id: layer.id,
                    type: 'symbol',
                    source: layer.source,
                    minzoom: layer.zoom,
                    ...(layer.filter && { filter: layer.filter }),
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

    /**
     * Sends the anchors when they changed or a drag starts or ends showing one elsewhere, and the temporary
     * and dragged markers when there are or were any.
     */
    private redraw(anchorsChanged: boolean): void {
        const map = this._map;
        if (!map) return;
        const source = (id: string) => map.getSource(id) as GeoJSONSource | undefined;
        if (anchorsChanged || this._leftOut !== this.movedAnchor)
            void source(this._anchorSource)?.setData(this.anchorData());
        const markers = this.markerData();
        if (markers.features.length === 0 && !this._markersShown) return;
        void source(this._markerSource)?.setData(markers);
        this._markersShown = markers.features.length > 0;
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
        const ids = [this.fileId, ...this._layers.map((layer) => layer.id)].filter((id) => map.getLayer(id));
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
        this.redraw(false);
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
        this.redraw(false);
    }

    removeTemporaryAnchor(): void {
        if (!this.temporaryAnchor) return;
        this.temporaryAnchor = null;
        this._markerAt = null;
        this._map?.off('mousemove', this._onTemporaryMove);
        mapCursor.notify(MapCursorState.ANCHOR_HOVER, false);
        this.redraw(false);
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
        this.redraw(false);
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
