// Small HTML labels pinned on the map (stage flags and the like); each panel owns its own set.
import { Marker } from 'maplibre-gl';
import { get } from 'svelte/store';
import { map } from '../map/map-store';

export interface MapLabel {
    lat: number;
    lon: number;
    /** Inserted as HTML: callers escape every outside text they put in it. */
    html: string;
    title?: string;
}

const LABEL_CLASSES =
    'px-1.5 py-0.5 rounded-md bg-background/95 text-foreground text-xs font-medium shadow-md border whitespace-nowrap pointer-events-auto';

export class MapLabelMarkers {
    markers: Marker[] = [];

    set(labels: MapLabel[]): void {
        this.clear();
        const target = get(map);
        if (!target) return;
        for (const label of labels) {
            const element = document.createElement('div');
            element.className = LABEL_CLASSES;
            element.dataset.mapLabel = '';
            element.innerHTML = label.html;
            if (label.title !== undefined) element.title = label.title;
            const marker = new Marker({ element, anchor: 'bottom', offset: [0, -6] })
                .setLngLat([label.lon, label.lat])
                .addTo(target);
            this.markers.push(marker);
        }
    }

    clear(): void {
        for (const marker of this.markers) marker.remove();
        this.markers = [];
    }
}
