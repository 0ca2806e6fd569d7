// While the routing panel is open: one set of drawing controls per open file, the crosshair, and the map
// click that starts a new route when nothing is selected.
import { ListFileItem, ListTrackItem, ListTrackSegmentItem, TrackPoint, type Coordinates, type GPXFile } from 'gpx';
import type { Map as MapLibreMap, MapMouseEvent, Popup } from 'maplibre-gl';
import { get } from 'svelte/store';
import { fileActions } from '../../../store/actions';
import { GPXFileStateCollectionObserver } from '../../../store/files/collection';
import { fileActionManager } from '../../../store/history/file-action-manager';
import { newGPXFile } from '../../../store/loading/new-file';
import { selection } from '../../../store/selection/selection';
import { MapCursorState } from '../../../map/cursor';
import { mapCursor } from '../../../map/map-store';
import { RoutingControls } from '../../drawing/routing-controls';
import { fillMissingElevations } from '../straight-line';

/** The drawing controls of every open file, shared by every routing panel. */
export const routingControls = new Map<string, RoutingControls>();

/** Starts the drawing on the map; the returned function ends it. */
export function startDrawing(map: MapLibreMap, popup: Popup, popupElement: HTMLElement): () => void {
    const observer = new GPXFileStateCollectionObserver(
        (files) => {
            for (const [id, state] of files)
                routingControls.set(id, new RoutingControls(id, state, popup, popupElement));
        },
        (id) => {
            routingControls.get(id)?.destroy();
            routingControls.delete(id);
        },
        () => {
            for (const controls of routingControls.values()) controls.destroy();
            routingControls.clear();
        },
    );
    mapCursor.notify(MapCursorState.TOOL_WITH_CROSSHAIR, true);
    const onClick = (e: MapMouseEvent) => void newRouteAt(map, e);
    map.on('click', onClick);
    return () => {
        observer.destroy();
        mapCursor.notify(MapCursorState.TOOL_WITH_CROSSHAIR, false);
        map.off('click', onClick);
    };
}

/** Whether the click landed on the line of an open file (a click that selects it). */
function onFileLine(map: MapLibreMap, e: MapMouseEvent): boolean {
    const lines = [...fileActionManager.documents.keys()].filter((id) => map.getLayer(id));
    return lines.length > 0 && map.queryRenderedFeatures(e.point, { layers: lines }).length > 0;
}

/** With nothing selected, a map click creates a file whose route starts there. */
async function newRouteAt(map: MapLibreMap, e: MapMouseEvent): Promise<void> {
    if (get(selection).getSelected().length > 0 || onFileLine(map, e)) return;
    const point = new TrackPoint({ attributes: { lat: e.lngLat.lat, lon: e.lngLat.lng } });
    await fillMissingElevations([point]);
    const file = newGPXFile();
    file.replaceTrackPoints(0, 0, 0, 0, [point]);
    const id = await fileActions.add(file);
    if (id !== undefined) selection.selectFileWhenLoaded(id);
}

/** The first point of the file, track or segment an item names. */
function startOf(document: GPXFile, item: unknown): Coordinates | undefined {
    let point: TrackPoint | undefined;
    if (item instanceof ListFileItem) point = document.trk[0]?.trkseg[0]?.trkpt[0];
    else if (item instanceof ListTrackSegmentItem)
        point = document.trk[item.getTrackIndex()]?.trkseg[item.getSegmentIndex()]?.trkpt[0];
    else if (item instanceof ListTrackItem) point = document.trk[item.getTrackIndex()]?.trkseg[0]?.trkpt[0];
    return point?.getCoordinates();
}

/** Routes from the last anchor of the last selected file back to the start of the first selected item. */
export function routeBackToStart(): Promise<boolean> | undefined {
    const items = selection.getOrderedSelection();
    const first = items[0];
    const last = items.at(-1);
    if (!first || !last) return undefined;
    const document = fileActionManager.documents.get(first.getFileId());
    const start = document && startOf(document, first);
    if (!start) return undefined;
    return routingControls.get(last.getFileId())?.appendAnchorWithCoordinates(start);
}
