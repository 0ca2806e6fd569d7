// One lifecycle for everything that adds its own sources and layers to the map, in the manner of a
// control's onAdd/onRemove: drawn once the style is ready, drawn again after every style change (a new
// basemap style drops what was added), erased when it leaves the map.
import type { Map as MapLibreMap } from 'maplibre-gl';

/** What an overlay puts on the map and takes off it. */
export interface OverlayDrawing {
    /** Adds or updates the overlay's sources and layers; runs again after every style change. */
    draw(map: MapLibreMap): void;
    /** Removes the overlay's sources and layers (those that are there). */
    erase(map: MapLibreMap): void;
}

/** True for the error the map throws when a source or layer changes before its style is ready. */
export function isStyleNotLoaded(error: unknown): boolean {
    return error instanceof Error && error.message.startsWith('Style is not done loading');
}

/** Runs a change of the map's style; a style still loading is skipped (its "style.load" brings a redraw). */
export function whileStyleLoaded(change: () => void): void {
    try {
        change();
    } catch (error) {
        if (!isStyleNotLoaded(error)) throw error;
    }
}

export class MapOverlay {
    private _map: MapLibreMap | undefined;
    private readonly _redraw = () => this.redraw();

    constructor(private readonly _drawing: OverlayDrawing) {}

    /** The map the overlay is on, if any. */
    get map(): MapLibreMap | undefined {
        return this._map;
    }

    /** Puts the overlay on `map` (off the map it was on) and draws it, or takes it off every map when `map` is absent. */
    attach(map: MapLibreMap | null | undefined): void {
        if ((map ?? undefined) !== this._map) {
            this.detach();
            if (!map) return;
            this._map = map;
            map.on('style.load', this._redraw);
        }
        this.redraw();
    }

    /** Draws the current state on the attached map. */
    redraw(): void {
        const map = this._map;
        if (map) whileStyleLoaded(() => this._drawing.draw(map));
    }

    /** Takes the overlay off the attached map while staying attached; the next redraw shows it again. */
    erase(): void {
        const map = this._map;
        if (map) whileStyleLoaded(() => this._drawing.erase(map));
    }

    /** Takes the overlay off its map and stops following the map's style. */
    detach(): void {
        const map = this._map;
        if (!map) return;
        this._map = undefined;
        map.off('style.load', this._redraw);
        whileStyleLoaded(() => this._drawing.erase(map));
    }
}
