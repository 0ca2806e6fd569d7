// Small HTML labels pinned on the map (stage flags and the like); each panel owns its own set. A label that
// would cover one placed before it is left out until the map is zoomed in far enough to part them.
import { Marker, type Map as MapLibreMap } from 'maplibre-gl';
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

/** How far above its point a label stands, in pixels. */
const LIFT = 6;

interface Box {
    left: number;
    top: number;
    right: number;
    bottom: number;
}

const overlaps = (a: Box, b: Box) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;

export class MapLabelMarkers {
    markers: Marker[] = [];
    private _map: MapLibreMap | undefined;
    private readonly _place = () => this.place();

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
            const marker = new Marker({ element, anchor: 'bottom', offset: [0, -LIFT] })
                .setLngLat([label.lon, label.lat])
                .addTo(target);
            this.markers.push(marker);
        }
        this._map = target;
        target.on('move', this._place);
        this.place();
    }

    /** Shows the labels in their order, each one only when it covers none of those shown before it. */
    place(): void {
        const target = this._map;
        if (!target) return;
        // Every size is read before any label is shown or hidden, so the page is laid out once.
        const boxes = this.markers.map((marker): Box => {
            const element = marker.getElement();
            const point = target.project(marker.getLngLat());
            const bottom = point.y - LIFT;
            const half = element.offsetWidth / 2;
            return { left: point.x - half, right: point.x + half, top: bottom - element.offsetHeight, bottom };
        });
        const shown: Box[] = [];
        this.markers.forEach((marker, index) => {
            const box = boxes[index]!;
            const free = !shown.some((other) => overlaps(box, other));
            if (free) shown.push(box);
            marker.getElement().style.visibility = free ? '' : 'hidden';
        });
    }

    clear(): void {
        this._map?.off('move', this._place);
        this._map = undefined;
        for (const marker of this.markers) marker.remove();
        this.markers = [];
    }
}
