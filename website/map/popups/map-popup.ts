import { Popup, type LngLatLike, type Map as MapLibreMap, type MapMouseEvent, type PopupOptions } from 'maplibre-gl';
import { mount, tick, unmount } from 'svelte';
import { writable, type Writable } from 'svelte/store';
import { TrackPoint, Waypoint } from 'gpx';
import MapPopupHost from './MapPopupHost.svelte';

/** Properties of a point of interest as its layer gives them. */
export interface PointOfInterestProperties {
    lon: number;
    lat: number;
    [key: string]: unknown;
}

export interface PopupItem<T = Waypoint | TrackPoint | PointOfInterestProperties> {
    item: T;
    /** The file the item belongs to; absent for a point picked on the bare map and for points of interest. */
    fileId?: string;
    hide?: () => void;
}

/** Screen distance beyond which the pointer has left an open card's point. */
export const HIDE_DISTANCE_PX = 60;

const isPoint = (item: PopupItem['item']): item is Waypoint | TrackPoint =>
    item instanceof Waypoint || item instanceof TrackPoint;

/** A card that follows one item on the map and closes when the pointer moves away from it. */
export class MapPopup {
    map: MapLibreMap;
    popup: Popup;
    item: Writable<PopupItem | null> = writable(null);
    component: ReturnType<typeof mount>;
    maybeHideBinded = this.maybeHide.bind(this);
    private current: PopupItem | null = null;
    private hostTarget: HTMLElement;

    constructor(map: MapLibreMap, options?: PopupOptions) {
        this.map = map;
        this.popup = new Popup(options);
        this.item.subscribe((item) => (this.current = item));
        const target = document.createElement('div');
        document.body.appendChild(target);
        this.component = mount(MapPopupHost, { target, props: { item: this.item, map } });
        const container = target.querySelector('[data-map-popup]');
        if (container instanceof HTMLElement) this.popup.setDOMContent(container);
        this.hostTarget = target;
    }

    setItem(item: PopupItem | null): void {
        if (item) item.hide = () => this.hide();
        this.item.set(item);
        if (item === null) this.hide();
        else void tick().then(() => this.show());
    }

    show(): void {
        if (this.current === null) {
            this.hide();
            return;
        }
        this.popup.setLngLat(this.getCoordinates()).addTo(this.map);
        this.map.on('mousemove', this.maybeHideBinded);
    }

    maybeHide(event: MapMouseEvent): void {
        if (this.current === null) {
            this.hide();
            return;
        }
        const itemPoint = this.map.project(this.getCoordinates());
        const pointer = this.map.project(event.lngLat);
        if (Math.hypot(itemPoint.x - pointer.x, itemPoint.y - pointer.y) > HIDE_DISTANCE_PX) this.hide();
    }

    hide(): void {
        this.popup.remove();
        this.map.off('mousemove', this.maybeHideBinded);
    }

    remove(): void {
        this.hide();
        void unmount(this.component);
        this.hostTarget.remove();
    }

    getCoordinates(): LngLatLike {
        const item = this.current?.item;
        if (item === undefined) return [0, 0];
        if (isPoint(item)) return [item.getLongitude(), item.getLatitude()];
        return [item.lon, item.lat];
    }
}

const waypointOffset: PopupOptions['offset'] = {
    center: [0, 0],
    top: [0, 0],
    'top-left': [0, 0],
    'top-right': [0, 0],
    bottom: [0, -30],
    'bottom-left': [0, -30],
    'bottom-right': [0, -30],
    left: [10, -15],
    right: [-10, -15],
};

const cardOptions: PopupOptions = { closeButton: false, focusAfterOpen: false, maxWidth: 'none' };

export let waypointPopup: MapPopup | null = null;
export let trackPointPopup: MapPopup | null = null;

/** The two cards of the file layers and the editor, for this map. */
export function initMapPopups(map: MapLibreMap): void {
    removeMapPopups();
    // The card clears the 30-pixel waypoint pin.
    waypointPopup = new MapPopup(map, { ...cardOptions, offset: waypointOffset });
    trackPointPopup = new MapPopup(map, cardOptions);
}

export function removeMapPopups(): void {
    waypointPopup?.remove();
    trackPointPopup?.remove();
    waypointPopup = null;
    trackPointPopup = null;
}
