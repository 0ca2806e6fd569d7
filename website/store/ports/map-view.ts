import { writable, type Writable } from 'svelte/store';

// What the store needs of the map: fitting it to a box. The map store publishes its map here once the map
// exists (and none when it is gone); until then fits wait.

export interface BoundsBox {
    west: number;
    south: number;
    east: number;
    north: number;
}

export interface FitOptions {
    padding: number;
    /** Reach the box at once (no animation, a straight move). */
    instant: boolean;
    maxZoom?: number;
}

export interface MapView {
    fitBounds(box: BoundsBox, options: FitOptions): void;
}

export const mapView: Writable<MapView | undefined> = writable(undefined);
