import type { Feature, FeatureCollection, Point } from 'geojson';
import { ListTrackSegmentItem, loadSVGIcon, type GPXFile } from 'gpx';
import type { Map as MapLibreMap, SymbolLayerSpecification } from 'maplibre-gl';
import { get, type Unsubscriber } from 'svelte/store';
import { Tool, currentTool } from '../tool';
import { MapCursorState } from '../../map/cursor';
import { removeGeoJSONLayer, setGeoJSONLayer } from '../../map/geojson-layer';
import { MapOverlay } from '../../map/overlay';
import type { LayerEventManager, LayerListener, LayerMouseEvent } from '../../map/layer-events';
import { mapCursor } from '../../map/map-store';
import { anchorLayers } from '../../map/style/anchors';
import { fileActions, fileStateCollection, gpxStatistics, selection, splitAs } from '../../store';
import type { SelectionTree } from '../../store';
import { bestEffort } from '../../shell/best-effort';

export const SPLIT_CONTROLS_ID = 'split-controls';
export const SPLIT_CONTROL_IMAGE = 'split-control';

export interface SplitControlProperties {
    fileId: string;
    trackIndex: number;
    segmentIndex: number;
    pointIndex: number;
    minZoom: number;
}

/** A white disc with the scissors glyph in black strokes. */
export const splitControlSvg =
    '<svg xmlns="http://www.w3.org/2000/svg" width="40" height="40" viewBox="0 0 40 40">' +
    '<circle cx="20" cy="20" r="20" fill="white"/>' +
    '<g transform="translate(8 8)" fill="none" stroke="black" stroke-width="2" stroke-linecap="round" stroke-linejoin="round">' +
    '<circle cx="6" cy="6" r="3"/><path d="M8.12 8.12 12 12"/><path d="M20 4 8.12 15.88"/>' +
    '<circle cx="6" cy="18" r="3"/><path d="M14.8 14.8 20 20"/></g></svg>';

/** The markers, each shown from its anchor's zoom on. */
const markerLayer: SymbolLayerSpecification = {
    id: SPLIT_CONTROLS_ID,
    type: 'symbol',
    source: SPLIT_CONTROLS_ID,
    layout: { 'icon-image': SPLIT_CONTROL_IMAGE, 'icon-size': 0.25, 'icon-padding': 0 },
    filter: ['<=', ['get', 'minZoom'], ['zoom']],
};

/**
 * A marker on every inner anchor point of the selected segments, files in the selection's order (the
 * first and last points of a segment are never split points).
 */
export function splitControlFeatures(
    tree: SelectionTree,
    fileIds: string[],
    fileOf: (id: string) => GPXFile | undefined,
): FeatureCollection<Point, SplitControlProperties> {
    const features: Feature<Point, SplitControlProperties>[] = [];
    for (const fileId of fileIds) {
        fileOf(fileId)?.forEachSegment((segment, trackIndex, segmentIndex) => {
            if (!tree.hasAnyParent(new ListTrackSegmentItem(fileId, trackIndex, segmentIndex))) return;
            const points = segment.trkpt;
            for (let pointIndex = 1; pointIndex < points.length - 1; pointIndex++) {
                const point = points[pointIndex];
                if (!point.anchor) continue;
                features.push({
                    type: 'Feature',
                    geometry: { type: 'Point', coordinates: [point.attributes.lon, point.attributes.lat] },
                    properties: { fileId, trackIndex, segmentIndex, pointIndex, minZoom: point.anchorZoom ?? 0 },
                });
            }
        });
    }
    return { type: 'FeatureCollection', features };
}

/** The ids of the files holding selected items, in the selection's file order. */
function selectedFileIds(): string[] {
    const ids: string[] = [];
    selection.applyToOrderedSelectedItemsFromFile((fileId) => {
        if (!ids.includes(fileId)) ids.push(fileId);
    }, false);
    return ids;
}

/** The scissors tool's split markers on the map while the tool is open. */
export class SplitControls {
    private readonly _unsubscribes: Unsubscriber[];
    private _listening = false;
    private readonly _handlers: [string, LayerListener][] = [
        ['mouseenter', () => mapCursor.notify(MapCursorState.SPLIT_CONTROL, true)],
        ['mouseleave', () => mapCursor.notify(MapCursorState.SPLIT_CONTROL, false)],
        ['click', (event) => this._onClick(event as LayerMouseEvent)],
    ];
    private readonly _addIfNeeded = () => this.addIfNeeded();
    private readonly _overlay = new MapOverlay({
        draw: (m) => this._draw(m),
        erase: (m) => removeGeoJSONLayer(m, SPLIT_CONTROLS_ID),
    });

    constructor(
        private readonly _map: MapLibreMap,
        private readonly _events: LayerEventManager,
    ) {
        bestEffort(loadSVGIcon(_map, SPLIT_CONTROL_IMAGE, splitControlSvg), 'the split control icon');
        this._unsubscribes = [
            gpxStatistics.subscribe(this._addIfNeeded),
            currentTool.subscribe(this._addIfNeeded),
            selection.subscribe(this._addIfNeeded),
        ];
    }

    addIfNeeded(): void {
        if (get(currentTool) !== Tool.SCISSORS) this.remove();
        else this._overlay.attach(this._map);
    }

    remove(): void {
        if (this._listening) {
            for (const [event, handler] of this._handlers) this._events.off(event, SPLIT_CONTROLS_ID, handler);
            this._listening = false;
            mapCursor.notify(MapCursorState.SPLIT_CONTROL, false);
        }
        this._overlay.detach();
    }

    destroy(): void {
        this.remove();
        for (const unsubscribe of this._unsubscribes.splice(0)) unsubscribe();
    }

    private _draw(m: MapLibreMap): void {
        const data = splitControlFeatures(get(selection), selectedFileIds(), (id) => fileStateCollection.getFile(id));
        if (!m.hasImage(SPLIT_CONTROL_IMAGE)) {
            // Markers laid out before their image arrived are laid out again once it is there.
            bestEffort(
                loadSVGIcon(m, SPLIT_CONTROL_IMAGE, splitControlSvg).then(this._addIfNeeded),
                'the split control icon',
            );
        }
        setGeoJSONLayer(m, markerLayer, data, anchorLayers.interactions);
        if (!this._listening) {
            for (const [event, handler] of this._handlers) this._events.on(event, SPLIT_CONTROLS_ID, handler);
            this._listening = true;
        }
    }

    private _onClick(event: LayerMouseEvent): void {
        const feature = event.features?.find((f) => f.layer.id === SPLIT_CONTROLS_ID);
        if (!feature || feature.geometry.type !== 'Point') return;
        const { fileId, trackIndex, segmentIndex, pointIndex } = feature.properties as SplitControlProperties;
        const [lon, lat] = feature.geometry.coordinates;
        void fileActions.split(
            get(splitAs),
            fileId,
            Number(trackIndex),
            Number(segmentIndex),
            { lat, lon },
            Number(pointIndex),
        );
    }
}
