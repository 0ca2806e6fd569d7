// Coverage of the street-level imagery service (sequences as lines, images as dots) and its image viewer:
// hovering a dot shows that image in the viewer box, and a heading marker on the map follows the viewer.
import type { LayerSpecification, LngLatLike, Map as MapLibreMap, SourceSpecification } from 'maplibre-gl';
import { MapCursorState } from '../cursor';
import type { LayerListener, LayerMouseEvent } from '../layer-events';
import { MapOverlay } from '../overlay';
import { anchorLayers } from '../style/anchors';
import { bestEffort } from '../../shell/best-effort';

export const MAPILLARY_SOURCE = 'mapillary';
export const SEQUENCE_LAYER = 'mapillary-sequence';
export const IMAGE_LAYER = 'mapillary-image';
const COVERAGE_COLOR = 'rgb(0, 150, 70)';

export function mapillaryTilesUrl(accessToken: string): string {
    return `https://tiles.mapillary.com/maps/vtp/mly1_computed_public/2/{z}/{x}/{y}?access_token=${encodeURIComponent(accessToken)}`;
}

export function mapillarySource(accessToken: string): SourceSpecification {
    return { type: 'vector', tiles: [mapillaryTilesUrl(accessToken)], minzoom: 6, maxzoom: 14 };
}

export const mapillaryLayers: LayerSpecification[] = [
    {
        id: SEQUENCE_LAYER,
        type: 'line',
        source: MAPILLARY_SOURCE,
        'source-layer': 'sequence',
        layout: { 'line-cap': 'round', 'line-join': 'round' },
        paint: { 'line-color': COVERAGE_COLOR, 'line-opacity': 0.7, 'line-width': 5 },
    },
    {
        id: IMAGE_LAYER,
        type: 'circle',
        source: MAPILLARY_SOURCE,
        'source-layer': 'image',
        paint: { 'circle-color': COVERAGE_COLOR, 'circle-radius': 5, 'circle-opacity': 0.7 },
    },
];

/** What the layer uses of the imagery viewer. */
export interface ImageViewer {
    on(type: 'position', handler: () => void): void;
    on(type: 'bearing', handler: (event: { bearing: number }) => void): void;
    getPosition(): Promise<{ lng: number; lat: number }>;
    moveTo(imageId: string): Promise<unknown>;
    resize(): void;
}

/** What the layer uses of the heading marker. */
export interface HeadingMarker {
    setLngLat(position: LngLatLike): HeadingMarker;
    setRotation(bearing: number): HeadingMarker;
    addTo(map: MapLibreMap): HeadingMarker;
    remove(): HeadingMarker;
}

export interface StreetViewMapParts {
    map: MapLibreMap;
    layerEventManager: {
        on(event: string, layerId: string, listener: LayerListener): void;
        off(event: string, layerId: string, listener: LayerListener): void;
    };
    cursor: { notify(state: MapCursorState, on: boolean): void };
}

export class MapillaryLayer {
    readonly map: MapLibreMap;
    readonly layerEventManager: StreetViewMapParts['layerEventManager'];
    readonly marker: HeadingMarker;
    /** The viewer follows hovered images. */
    active = false;
    /** The viewer box is shown. */
    readonly popupOpen: { value: boolean };
    private readonly _cursor: StreetViewMapParts['cursor'];
    private readonly _accessToken: string;
    private readonly _loadViewer: () => Promise<ImageViewer>;
    private _viewer: Promise<ImageViewer> | undefined;
    private readonly _overlay = new MapOverlay({
        draw: (map) => {
            if (!map.getSource(MAPILLARY_SOURCE)) map.addSource(MAPILLARY_SOURCE, mapillarySource(this._accessToken));
            for (const layer of mapillaryLayers) {
                if (!map.getLayer(layer.id)) map.addLayer(layer, anchorLayers.mapillary);
            }
        },
        erase: (map) => {
            for (const layer of [...mapillaryLayers].reverse()) if (map.getLayer(layer.id)) map.removeLayer(layer.id);
            if (map.getSource(MAPILLARY_SOURCE)) map.removeSource(MAPILLARY_SOURCE);
        },
    });
    private readonly _onMouseEnterBinded: LayerListener = (event) => this.onMouseEnter(event as LayerMouseEvent);
    private readonly _onMouseLeaveBinded: LayerListener = () => this.onMouseLeave();

    /**
     * The viewer is made (and its code loaded) when the first image is hovered, by `loadViewer`, which
     * creates it with the access token in the viewer box.
     */
    constructor(
        parts: StreetViewMapParts,
        options: {
            accessToken: string;
            popupOpen: { value: boolean };
            marker: HeadingMarker;
            loadViewer: () => Promise<ImageViewer>;
        },
    ) {
        this.map = parts.map;
        this.layerEventManager = parts.layerEventManager;
        this._cursor = parts.cursor;
        this._accessToken = options.accessToken;
        this.popupOpen = options.popupOpen;
        this.marker = options.marker;
        this._loadViewer = options.loadViewer;
    }

    add(): void {
        this._overlay.attach(this.map);
        this.layerEventManager.off('mouseenter', IMAGE_LAYER, this._onMouseEnterBinded);
        this.layerEventManager.off('mouseleave', IMAGE_LAYER, this._onMouseLeaveBinded);
        this.layerEventManager.on('mouseenter', IMAGE_LAYER, this._onMouseEnterBinded);
        this.layerEventManager.on('mouseleave', IMAGE_LAYER, this._onMouseLeaveBinded);
    }

    remove(): void {
        this._overlay.detach();
        this.layerEventManager.off('mouseenter', IMAGE_LAYER, this._onMouseEnterBinded);
        this.layerEventManager.off('mouseleave', IMAGE_LAYER, this._onMouseLeaveBinded);
        this._cursor.notify(MapCursorState.MAPILLARY_HOVER, false);
        this.closePopup();
    }

    closePopup(): void {
        this.active = false;
        this.marker.remove();
        this.popupOpen.value = false;
    }

    onMouseEnter(event: LayerMouseEvent): void {
        const id = event.features?.[0]?.properties?.id;
        if (id === undefined || id === null || id === '') return;
        this.active = true;
        this._cursor.notify(MapCursorState.MAPILLARY_HOVER, true);
        this._viewerReady().then(
            (viewer) => {
                if (!this.active) return;
                viewer.resize();
                // An image the service cannot give leaves the viewer as it was.
                bestEffort(viewer.moveTo(String(id)), 'moving the street-level viewer');
            },
            (error) => console.error('street-level viewer:', error),
        );
    }

    onMouseLeave(): void {
        this._cursor.notify(MapCursorState.MAPILLARY_HOVER, false);
    }

    private _viewerReady(): Promise<ImageViewer> {
        this._viewer ??= this._loadViewer().then((viewer) => {
            viewer.on('position', () => void this._onPosition(viewer));
            viewer.on('bearing', (event) => {
                if (this.active) this.marker.setRotation(event.bearing);
            });
            return viewer;
        });
        // A viewer that cannot be made is asked for again at the next hover.
        this._viewer.catch(() => (this._viewer = undefined));
        return this._viewer;
    }

    private async _onPosition(viewer: ImageViewer): Promise<void> {
        if (!this.active) return;
        this.popupOpen.value = true;
        let position: { lng: number; lat: number };
        try {
            position = await viewer.getPosition();
        } catch {
            return;
        }
        // Closed while the position was read: the marker stays off the map.
        if (!this.active) return;
        this.marker.setLngLat([position.lng, position.lat]).addTo(this.map);
        if (!this.map.getBounds().contains([position.lng, position.lat])) this.map.panTo([position.lng, position.lat]);
    }
}
