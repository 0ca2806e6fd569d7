// The other street-level source: a click on the map opens that place's panorama in the browser.
import type { Map as MapLibreMap, MapMouseEvent } from 'maplibre-gl';
import { MapCursorState } from '../cursor';

export function panoramaAddress(lat: number, lng: number): string {
    return `https://www.google.com/maps/@?api=1&map_action=pano&viewpoint=${lat},${lng}`;
}

export class GoogleStreetView {
    readonly map: Pick<MapLibreMap, 'on' | 'off'>;
    enabled = false;
    private readonly _cursor: { notify(state: MapCursorState, on: boolean): void };
    private readonly _open: (url: string) => void;
    private readonly _openStreetViewBinded = (event: MapMouseEvent) => this.openStreetView(event);

    constructor(
        map: Pick<MapLibreMap, 'on' | 'off'>,
        cursor: { notify(state: MapCursorState, on: boolean): void },
        open: (url: string) => void,
    ) {
        this.map = map;
        this._cursor = cursor;
        this._open = open;
    }

    add(): void {
        if (this.enabled) return;
        this.enabled = true;
        this._cursor.notify(MapCursorState.STREET_VIEW_CROSSHAIR, true);
        this.map.on('click', this._openStreetViewBinded);
    }

    remove(): void {
        if (!this.enabled) return;
        this.enabled = false;
        this._cursor.notify(MapCursorState.STREET_VIEW_CROSSHAIR, false);
        this.map.off('click', this._openStreetViewBinded);
    }

    openStreetView(event: Pick<MapMouseEvent, 'lngLat'>): void {
        this._open(panoramaAddress(event.lngLat.lat, event.lngLat.lng));
    }
}
