import { Marker, type Map as MapLibreMap } from 'maplibre-gl';
import { waypointMarkerSvg } from '../../map/popups/symbols';

/** The pin of the point of interest being created, drawn where the form places it. */
export class PreviewPin {
    private marker: Marker | undefined;
    private symbolKey: string | undefined;
    private readonly element = document.createElement('div');

    constructor(private readonly map: MapLibreMap) {
        this.element.className = 'size-8';
        this.element.dataset.waypointPreview = '';
    }

    /** Shows the pin at the position with the symbol's glyph, or removes it when there is no position. */
    show(position: { lat: number; lon: number } | undefined, symbolKey: string | undefined): void {
        if (!position) {
            this.remove();
            return;
        }
        if (!this.marker || symbolKey !== this.symbolKey) {
            this.element.innerHTML = waypointMarkerSvg(symbolKey).replace(
                'width="24" height="24"',
                'width="32" height="32"',
            );
            this.symbolKey = symbolKey;
        }
        this.marker ??= new Marker({ element: this.element, anchor: 'bottom' });
        this.marker.setLngLat([position.lon, position.lat]).addTo(this.map);
    }

    remove(): void {
        this.marker?.remove();
        this.marker = undefined;
    }
}
