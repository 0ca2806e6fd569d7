import {
    getClosestLinePoint,
    ListFileItem,
    ListRootItem,
    ListTrackItem,
    ListTrackSegmentItem,
    ListWaypointItem,
    loadSVGIcon,
    type GPXFile,
    type ListItem,
} from 'gpx';
import type { FeatureCollection, Point } from 'geojson';
import type {
    FilterSpecification,
    GeoJSONSource,
    LayerSpecification,
    Map as MapLibreMap,
    MapMouseEvent,
    MapTouchEvent,
    PointLike,
} from 'maplibre-gl';
import { get, type Readable } from 'svelte/store';
import { sameList } from '../../shell/same-list';
import { fileActions, splitAs } from '../../store/actions';
import type { FileStateValue } from '../../store/files/file-state';
import { selection } from '../../store/selection/selection';
import { appSettings } from '../../store/settings/app-settings';
import { MapCursorState } from '../cursor';
import type { LayerListener, LayerMouseEvent } from '../layer-events';
import { map, mapCursor } from '../map-store';
import { MapOverlay, whileStyleLoaded } from '../overlay';
import { currentTool, Tools } from '../ports/editor';
import { trackPointPopup, waypointPopup } from '../popups/map-popup';
import { waypointMarkerSvg } from '../popups/symbols';
import { anchorLayers } from '../style/anchors';
import { colorPalette } from './colors';
import { lineEdited, lineSent } from './line-updates';
import { trackLineLayer } from './track-line';
import {
    type DrawnLines,
    lineChanges,
    lineCollection,
    lineProperties,
    type LineProperties,
    visibleSegmentsFilter,
    visibleWaypointsFilter,
    waypointFeatures,
    waypointIconId,
    waypointSymbolKeys,
    type WaypointProperties,
    wholeDrawnLines,
} from './features';
import { fileDetailLevel } from './line-detail';
import { selectedWaypoint } from './selected-waypoint';
import { dropWaypoint } from './waypoint-drop';

const directionLayer = (id: string, source: string): LayerSpecification => ({
    id,
    type: 'symbol',
    source,
    layout: {
        'text-field': '»',
        'text-offset': [0, -0.1],
        'text-keep-upright': false,
        'text-max-angle': 361,
        'text-allow-overlap': true,
        'text-font': ['Noto Sans Bold'],
        'symbol-placement': 'line',
        'symbol-spacing': 20,
    },
    paint: { 'text-color': 'white', 'text-halo-width': 0.2, 'text-halo-color': 'white' },
});

/**
 * Timing marks of the line data (one of each kept): set, then drawn in the first frame painted once the
 * source holds it. Idle would also wait for symbol fades and the base map's tiles, which say nothing of the line.
 * Settles with the drawn mark.
 */
function markDrawing(m: MapLibreMap, sourceId: string): Promise<void> {
    mark('tramvale:file-layer-update');
    return new Promise((resolve) => {
        const drawn = () => {
            if (m.getSource(sourceId) && !m.isSourceLoaded(sourceId)) return;
            m.off('render', drawn);
            mark('tramvale:file-layer-drawn');
            resolve();
        };
        m.on('render', drawn);
    });
}

/**
 * The same marks for a version whose lines need nothing sent: drawn at once, unless data sent before is
 * still on its way (`drawing`), whose drawn mark then follows this update's.
 */
function markUnchanged(drawing: Promise<void> | undefined): void {
    mark('tramvale:file-layer-update');
    if (!drawing) mark('tramvale:file-layer-drawn');
}

function mark(name: string): void {
    performance.clearMarks(name);
    performance.mark(name);
}

/**
 * Sets a layer's filter only when it changes: the map repaints a whole frame for every filter set, even an
 * unchanged one, and after an edit that frame comes before the changed line is back from the map's worker.
 */
function setFilter(m: MapLibreMap, layer: string, filter: FilterSpecification): void {
    if (JSON.stringify(m.getFilter(layer)) === JSON.stringify(filter)) return;
    m.setFilter(layer, filter, { validate: false });
}

const detailOf = (m: MapLibreMap, file: GPXFile): number => fileDetailLevel(m.getZoom(), file.getNumberOfTrackPoints());

interface SegmentIndex {
    trackIndex: number;
    segmentIndex: number;
}

const treeView = (): boolean => get(appSettings.treeFileView) === true;
const tool = (): number | null => get(currentTool());

/** One open file on the map: its lines, direction arrows and waypoint pins, and what the pointer does to them. */
export class GPXLayer {
    fileId: string;
    file: Readable<FileStateValue | undefined>;
    layerColor: string;
    selected = false;
    currentWaypointData: FeatureCollection<Point, WaypointProperties> | undefined;
    draggedWaypointIndex: number | null = null;
    draggingStartingPosition = { x: 0, y: 0 };
    unsubscribe: (() => void)[] = [];

    private readonly overlay = new MapOverlay({ draw: (m) => this.draw(m), erase: (m) => this.erase(m) });
    private readonly lineHandlers: [string, LayerListener][] = [
        ['click', (e) => this.onLineClick(e as LayerMouseEvent)],
        ['contextmenu', (e) => this.onLineContextMenu(e as LayerMouseEvent)],
        ['mouseenter', (e) => this.onLineEnter(e as LayerMouseEvent)],
        ['mouseleave', () => this.onLineLeave()],
        ['mousemove', (e) => this.onLineMove(e as LayerMouseEvent)],
    ];
    private readonly waypointHandlers: [string, LayerListener][] = [
        ['mouseenter', (e) => this.onWaypointEnter(e as LayerMouseEvent)],
        ['mouseleave', () => mapCursor.notify(MapCursorState.WAYPOINT_HOVER, false)],
        ['click', (e) => this.onWaypointClick(e as LayerMouseEvent)],
        ['mousedown', (e) => this.onWaypointDown(e)],
        ['touchstart', (e) => this.onWaypointDown(e)],
    ];
    private registered = { line: false, waypoints: false };
    /** The line under the pointer (and its segment when known): its cursor follows the tool and the selection while it rests there. */
    private lineHover: { segment: SegmentIndex | undefined } | undefined;
    private dragCount = 0;
    /** The pins last given to the map: their source, the waypoint list they show and their colour. */
    private drawnWaypoints: { source: GeoJSONSource; wpt: GPXFile['wpt']; color: string } | undefined;
    /** The line data last given to the map: its source, the document it shows and the lines drawn of it. */
    private drawnLines: (DrawnLines & { source: GeoJSONSource; file: GPXFile }) | undefined;
    /** The drawing of the line data last sent, until the map has drawn it. */
    private drawing: Promise<void> | undefined;
    /** A zoom past the detail the lines were drawn at sends them again at the new detail. */
    private readonly onZoom = () => {
        const m = this.overlay.map;
        const file = this.document;
        if (!m || !file || this.drawnLines === undefined || this.drawnLines.level === detailOf(m, file)) return;
        whileStyleLoaded(() => this.updateLines(m, file));
    };

    constructor(fileId: string, file: Readable<FileStateValue | undefined>) {
        this.fileId = fileId;
        this.file = file;
        this.layerColor = colorPalette.claim(fileId);
        this.unsubscribe.push(
            map.subscribe((m) => {
                if (!m) return;
                if (m !== this.overlay.map) {
                    this.registered = { line: false, waypoints: false };
                    this.overlay.map?.off('zoom', this.onZoom);
                    m.on('zoom', this.onZoom);
                }
                this.overlay.attach(m);
            }),
            file.subscribe(() => this.update()),
            selection.subscribe((tree) => {
                const selected = tree.hasAnyChildren(new ListFileItem(this.fileId));
                if (selected || this.selected) {
                    this.selected = selected;
                    this.update();
                }
                if (selected) this.moveToFront();
                this.showLineCursor();
            }),
            currentTool().subscribe(() => this.showLineCursor()),
            appSettings.directionMarkers.subscribe(() => this.update()),
        );
    }

    private get document(): GPXFile | undefined {
        return get(this.file)?.file;
    }

    update(): void {
        this.overlay.redraw();
    }

    private draw(m: MapLibreMap): void {
        const events = map.layerEventManager;
        const file = this.document;
        if (!events || !file) return;
        const styleColor = file.sharedStyle?.color;
        if (styleColor) this.layerColor = colorPalette.change(this.fileId, this.layerColor, styleColor);
        void this.loadIcons();

        this.updateLines(m, file);

        if (!m.getLayer(this.fileId)) {
            m.addLayer(trackLineLayer(this.fileId, this.fileId), anchorLayers.tracks);
        }
        if (!this.registered.line) {
            for (const [event, handler] of this.lineHandlers) events.on(event, this.fileId, handler);
            this.registered.line = true;
        }
        const segments = visibleSegmentsFilter(file);
        setFilter(m, this.fileId, segments);

        const direction = `${this.fileId}-direction`;
        if (get(appSettings.directionMarkers)) {
            if (!m.getLayer(direction))
                m.addLayer(directionLayer(direction, this.fileId), anchorLayers.directionMarkers);
            setFilter(m, direction, segments);
        } else if (m.getLayer(direction)) {
            m.removeLayer(direction);
        }

        const waypointsId = `${this.fileId}-waypoints`;
        let waypoints = m.getSource(waypointsId) as GeoJSONSource | undefined;
        const pins = this.drawnWaypoints;
        // An edit of the tracks leaves the pins' source alone: setting it reloads all its tiles in the map's
        // worker while the changed line waits there. A version keeps the waypoints it left alone (frozen).
        if (
            !waypoints ||
            pins?.source !== waypoints ||
            !sameList(pins.wpt, file.wpt) ||
            pins.color !== this.layerColor
        ) {
            this.currentWaypointData = this.getWaypointsGeoJSON();
            if (waypoints) void waypoints.setData(this.currentWaypointData);
            else {
                m.addSource(waypointsId, {
                    type: 'geojson',
                    data: this.currentWaypointData,
                    promoteId: 'waypointIndex',
                });
                waypoints = m.getSource(waypointsId) as GeoJSONSource;
            }
            this.drawnWaypoints = { source: waypoints, wpt: file.wpt, color: this.layerColor };
        }
        if (!m.getLayer(waypointsId)) {
            m.addLayer(
                {
                    id: waypointsId,
                    type: 'symbol',
                    source: waypointsId,
                    layout: {
                        'icon-image': ['get', 'icon'],
                        'icon-size': 0.3,
                        'icon-anchor': 'bottom',
                        'icon-padding': 0,
                        'icon-allow-overlap': true,
                    },
                },
                anchorLayers.waypoints,
            );
        }
        if (!this.registered.waypoints) {
            for (const [event, handler] of this.waypointHandlers) events.on(event, waypointsId, handler);
            this.registered.waypoints = true;
        }
        setFilter(m, waypointsId, visibleWaypointsFilter(file));
    }

    /**
     * The line source, with the detail the map's zoom can show: only what changed since the data last
     * given to it (the geometry of changed segments, every geometry at a new detail level, the properties
     * a selection change makes), else the whole data (a new source, a segment added or removed).
     */
    private updateLines(m: MapLibreMap, file: GPXFile): void {
        const properties = this.lineProperties();
        const level = detailOf(m, file);
        let lines = m.getSource(this.fileId) as GeoJSONSource | undefined;
        const oriented = get(appSettings.directionMarkers) === true;
        const changes =
            lines &&
            this.drawnLines?.source === lines &&
            lineChanges(this.drawnLines, file, properties, level, oriented);
        // A line the map holds is edited when the file's segments changed, not only their widths or detail.
        const edited = lines !== undefined && this.drawnLines?.file !== file;
        if (lines && changes) {
            this.drawnLines = { source: lines, file, ...changes.drawn };
            if (changes.update.length === 0) {
                if (edited) markUnchanged(this.drawing);
                return;
            }
            void lines.updateData({ update: changes.update });
        } else {
            const data = lineCollection(file, properties, level);
            if (lines) void lines.setData(data);
            else {
                m.addSource(this.fileId, { type: 'geojson', data });
                lines = m.getSource(this.fileId) as GeoJSONSource;
                // A new source sends its data at once; loading it again gives the promise of that sending.
                lineSent(m, lines.load());
            }
            this.drawnLines = { source: lines, file, ...wholeDrawnLines(file, properties, level) };
        }
        const geometry = !changes || changes.update.some((change) => change.newGeometry !== undefined);
        const drawn = markDrawing(m, this.fileId);
        this.drawing = drawn;
        void drawn.then(() => {
            if (this.drawing === drawn) this.drawing = undefined;
        });
        if (edited && geometry) lineEdited(m, drawn);
    }

    private erase(m: MapLibreMap): void {
        for (const layer of [`${this.fileId}-direction`, this.fileId, `${this.fileId}-waypoints`])
            if (m.getLayer(layer)) m.removeLayer(layer);
        for (const source of [this.fileId, `${this.fileId}-waypoints`]) if (m.getSource(source)) m.removeSource(source);
    }

    remove(): void {
        const events = map.layerEventManager;
        const waypointsId = `${this.fileId}-waypoints`;
        if (events) {
            for (const [event, handler] of this.lineHandlers) events.off(event, this.fileId, handler);
            for (const [event, handler] of this.waypointHandlers) events.off(event, waypointsId, handler);
        }
        this.overlay.map?.off('zoom', this.onZoom);
        this.overlay.detach();
        if (this.lineHover) this.onLineLeave();
        for (const release of this.unsubscribe.splice(0)) release();
        colorPalette.release(this.fileId, this.layerColor);
    }

    moveToFront(): void {
        const m = get(map);
        if (!m) return;
        const moves: [string, string][] = [
            [this.fileId, anchorLayers.tracks],
            [`${this.fileId}-waypoints`, anchorLayers.waypoints],
            [`${this.fileId}-direction`, anchorLayers.directionMarkers],
        ];
        whileStyleLoaded(() => {
            for (const [layer, anchor] of moves) if (m.getLayer(layer)) m.moveLayer(layer, anchor);
        });
    }

    private lineProperties(): LineProperties[] {
        const defaults = {
            color: this.layerColor,
            opacity: get(appSettings.defaultOpacity) ?? 0.7,
            width: get(appSettings.defaultWidth) ?? 4,
        };
        return lineProperties(this.fileId, this.document, defaults, get(selection));
    }

    getGeoJSON() {
        return lineCollection(this.document, this.lineProperties());
    }

    getWaypointsGeoJSON() {
        return waypointFeatures(this.fileId, this.document, this.layerColor);
    }

    async loadIcons(): Promise<void> {
        const m = get(map);
        if (!m) return;
        const missing = waypointSymbolKeys(this.document).filter(
            (key) => !m.hasImage(waypointIconId(key, this.layerColor)),
        );
        if (missing.length === 0) return;
        await Promise.all(
            missing.map((key) =>
                loadSVGIcon(m, waypointIconId(key, this.layerColor), waypointMarkerSvg(key, this.layerColor)).catch(
                    () => {},
                ),
            ),
        );
        // Pins laid out before their image arrived are drawn again.
        if (this.currentWaypointData)
            void (m.getSource(`${this.fileId}-waypoints`) as GeoJSONSource | undefined)?.setData(
                this.currentWaypointData,
            );
    }

    // Lines

    private segmentOf(event: LayerMouseEvent): SegmentIndex | undefined {
        const properties = event.features?.find((f) => f.layer.id === this.fileId)?.properties;
        if (!properties) return undefined;
        return { trackIndex: Number(properties.trackIndex), segmentIndex: Number(properties.segmentIndex) };
    }

    private segmentSelected(trackIndex: number, segmentIndex: number): boolean {
        return get(selection).hasAnyParent(new ListTrackSegmentItem(this.fileId, trackIndex, segmentIndex));
    }

    private onLineEnter(event: LayerMouseEvent): void {
        this.lineHover = { segment: this.segmentOf(event) };
        this.showLineCursor();
    }

    private onLineLeave(): void {
        this.lineHover = undefined;
        mapCursor.notify(MapCursorState.SCISSORS, false);
        mapCursor.notify(MapCursorState.LAYER_HOVER, false);
    }

    /** The scissors over a selected segment while that tool is open, the pointer over any other line. */
    private showLineCursor(): void {
        if (!this.lineHover) return;
        const hit = this.lineHover.segment;
        const scissors =
            tool() === Tools.SCISSORS && hit !== undefined && this.segmentSelected(hit.trackIndex, hit.segmentIndex);
        mapCursor.notify(MapCursorState.SCISSORS, scissors);
        mapCursor.notify(MapCursorState.LAYER_HOVER, !scissors);
    }

    private onLineMove(event: LayerMouseEvent): void {
        if (!event.originalEvent?.shiftKey) return;
        const hit = this.segmentOf(event);
        const segment = hit && this.document?.trk[hit.trackIndex]?.trkseg[hit.segmentIndex];
        if (!segment?.trkpt.length) return;
        const point = getClosestLinePoint(segment.trkpt, { lat: event.lngLat.lat, lon: event.lngLat.lng });
        trackPointPopup?.setItem({ item: point, fileId: this.fileId });
    }

    private onLineClick(event: LayerMouseEvent): void {
        const hit = this.segmentOf(event);
        const file = this.document;
        if (!hit || !file) return;
        const current = tool();
        if (current === Tools.ROUTING && get(selection).hasAnyChildren(new ListRootItem(), true, ['waypoints'])) return;
        if (current === Tools.SCISSORS && this.segmentSelected(hit.trackIndex, hit.segmentIndex)) {
            const m = get(map);
            const onSplitControl =
                m?.getLayer('split-controls') !== undefined &&
                m.queryRenderedFeatures(event.point as PointLike, { layers: ['split-controls'] }).length > 0;
            if (!onSplitControl) {
                void fileActions.split(get(splitAs), this.fileId, hit.trackIndex, hit.segmentIndex, {
                    lat: event.lngLat.lat,
                    lon: event.lngLat.lng,
                });
            }
            return;
        }
        let item: ListItem = new ListFileItem(this.fileId);
        const segmentCount = file.trk.reduce((count, track) => count + track.trkseg.length, 0);
        if (treeView() && segmentCount > 1) {
            item =
                file.trk[hit.trackIndex].trkseg.length > 1
                    ? new ListTrackSegmentItem(this.fileId, hit.trackIndex, hit.segmentIndex)
                    : new ListTrackItem(this.fileId, hit.trackIndex);
        }
        const original = event.originalEvent;
        if (original?.ctrlKey || original?.metaKey) selection.addSelectItem(item);
        else selection.selectItem(item);
    }

    private onLineContextMenu(event: LayerMouseEvent): void {
        // Some systems report a Ctrl-click as a context menu.
        if (event.originalEvent?.ctrlKey) this.onLineClick(event);
    }

    // Waypoints

    private waypointIndexOf(event: LayerMouseEvent | MapTouchEvent): number | undefined {
        const features = (event as LayerMouseEvent).features ?? [];
        const feature = features.find((f) => f.layer.id === `${this.fileId}-waypoints`);
        return feature ? Number(feature.properties.waypointIndex) : undefined;
    }

    private onWaypointEnter(event: LayerMouseEvent): void {
        if (this.draggedWaypointIndex !== null) return;
        const index = this.waypointIndexOf(event);
        const waypoint = index === undefined ? undefined : this.document?.wpt[index];
        if (!waypoint) return;
        waypointPopup?.setItem({ item: waypoint, fileId: this.fileId });
        mapCursor.notify(MapCursorState.WAYPOINT_HOVER, true);
    }

    private onWaypointClick(event: LayerMouseEvent): void {
        event.preventDefault();
        const index = this.waypointIndexOf(event);
        const waypoint = index === undefined ? undefined : this.document?.wpt[index];
        if (index === undefined || !waypoint) return;
        const item = new ListWaypointItem(this.fileId, index);
        const original = event.originalEvent;
        if (tool() === Tools.WAYPOINT) {
            if (this.selected) {
                if (original?.shiftKey) {
                    void fileActions.deleteWaypoint(this.fileId, index);
                    return;
                }
                selection.selectItem(item);
            } else {
                selection.selectItem(treeView() ? item : new ListFileItem(this.fileId));
            }
            selectedWaypoint.set([waypoint, this.fileId]);
            return;
        }
        if (treeView()) {
            if ((original?.ctrlKey || original?.metaKey) && this.selected) selection.addSelectItem(item);
            else selection.selectItem(item);
        } else {
            if (!this.selected) selection.selectItem(new ListFileItem(this.fileId));
            waypointPopup?.setItem({ item: waypoint, fileId: this.fileId });
        }
    }

    private onWaypointDown(event: MapMouseEvent | MapTouchEvent): void {
        if (tool() !== Tools.WAYPOINT || !this.selected) return;
        const touches =
            (event as MapTouchEvent).originalEvent instanceof TouchEvent ? (event as MapTouchEvent).points.length : 1;
        if (touches !== 1) return;
        const index = this.waypointIndexOf(event as LayerMouseEvent);
        const m = get(map);
        if (index === undefined || !m) return;
        event.preventDefault();
        m.dragPan.disable();
        this.draggedWaypointIndex = index;
        this.draggingStartingPosition = { x: event.point.x, y: event.point.y };
        const drag = ++this.dragCount;
        waypointPopup?.hide();
        const isTouch = event.type === 'touchstart';
        const move = (e: MapMouseEvent | MapTouchEvent) => this.onWaypointDrag(e);
        m.on(isTouch ? 'touchmove' : 'mousemove', move);
        m.once(isTouch ? 'touchend' : 'mouseup', (e: MapMouseEvent | MapTouchEvent) => {
            m.off(isTouch ? 'touchmove' : 'mousemove', move);
            mapCursor.notify(MapCursorState.WAYPOINT_DRAGGING, false);
            m.dragPan.enable();
            const moved =
                e.point.x !== this.draggingStartingPosition.x || e.point.y !== this.draggingStartingPosition.y;
            if (!moved) {
                this.draggedWaypointIndex = null;
                return;
            }
            void dropWaypoint(
                this.fileId,
                index,
                { lat: e.lngLat.lat, lon: e.lngLat.lng },
                () => drag === this.dragCount,
            ).finally(() => {
                if (drag === this.dragCount) this.draggedWaypointIndex = null;
            });
        });
    }

    private onWaypointDrag(event: MapMouseEvent | MapTouchEvent): void {
        const index = this.draggedWaypointIndex;
        const m = get(map);
        if (index === null || !m || !this.currentWaypointData) return;
        if (event.point.x === this.draggingStartingPosition.x && event.point.y === this.draggingStartingPosition.y)
            return;
        mapCursor.notify(MapCursorState.WAYPOINT_DRAGGING, true);
        const feature = this.currentWaypointData.features[index];
        if (!feature) return;
        feature.geometry.coordinates = [event.lngLat.lng, event.lngLat.lat];
        // The pins drawn no longer show the document's: the next drawing sets them again.
        this.drawnWaypoints = undefined;
        void (m.getSource(`${this.fileId}-waypoints`) as GeoJSONSource | undefined)?.updateData({
            update: [{ id: index, newGeometry: feature.geometry }],
        });
    }
}
