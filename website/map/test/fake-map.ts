// A stand-in for the renderer's map in node tests: style, sources, layers in order, pitch, terrain and events.
import type { LayerSpecification, StyleSpecification, TerrainSpecification } from 'maplibre-gl';

type Listener = (event?: unknown) => void;

export class FakeMap {
    style: StyleSpecification = { version: 8, sources: {}, layers: [] };
    sources: Record<string, unknown> = {};
    layers: LayerSpecification[] = [];
    pitch = 0;
    terrain: TerrainSpecification | null = null;
    setStyleCalls: StyleSpecification[] = [];
    /** False while a style is loading: source and layer changes then throw, as the renderer's do. */
    styleLoaded = true;
    private listeners = new Map<string, Listener[]>();

    on(type: string, listener: Listener) {
        this.listeners.set(type, [...(this.listeners.get(type) ?? []), listener]);
        return this;
    }
    off(type: string, listener: Listener) {
        this.listeners.set(
            type,
            (this.listeners.get(type) ?? []).filter((l) => l !== listener),
        );
        return this;
    }
    fire(type: string, event?: unknown) {
        for (const l of this.listeners.get(type) ?? []) l(event);
    }

    /** Loads the style at once and tells "style.load", as the renderer does once it has the style. */
    setStyle(style: StyleSpecification) {
        this.setStyleCalls.push(style);
        this.style = style;
        this.sources = { ...style.sources };
        this.layers = [...style.layers];
        this.terrain = style.terrain ?? null;
        this.fire('style.load');
    }
    getStyle() {
        return { ...this.style, sources: this.sources, layers: this.layers } as StyleSpecification;
    }
    getSource(id: string) {
        return this.sources[id];
    }
    addSource(id: string, source: unknown) {
        this.checkLoaded();
        if (this.sources[id]) throw new Error('There is already a source with ID "' + id + '".');
        this.sources[id] = source;
    }
    getLayer(id: string) {
        return this.layers.find((l) => l.id === id);
    }
    addLayer(layer: LayerSpecification, before?: string) {
        this.checkLoaded();
        if (this.getLayer(layer.id)) throw new Error('Layer "' + layer.id + '" already exists.');
        const index = before ? this.layers.findIndex((l) => l.id === before) : -1;
        if (index < 0) this.layers.push(layer);
        else this.layers.splice(index, 0, layer);
    }
    removeLayer(id: string) {
        this.checkLoaded();
        this.layers = this.layers.filter((l) => l.id !== id);
    }
    removeSource(id: string) {
        this.checkLoaded();
        delete this.sources[id];
    }
    private checkLoaded() {
        if (!this.styleLoaded) throw new Error('Style is not done loading.');
    }
    layerIds() {
        return this.layers.map((l) => l.id);
    }
    getPitch() {
        return this.pitch;
    }
    getTerrain() {
        return this.terrain;
    }
    setTerrain(terrain: TerrainSpecification | null) {
        this.terrain = terrain;
    }
}
