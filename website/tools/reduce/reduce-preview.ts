import type { Feature, FeatureCollection, LineString } from 'geojson';
import type { TrackPoint } from 'gpx';
import type { LineLayerSpecification, Map as MapLibreMap } from 'maplibre-gl';
import { get, writable, type Readable, type Unsubscriber, type Writable } from 'svelte/store';
import { fileActions, GPXFileStateCollectionObserver, selection } from '../../store';
import { removeGeoJSONLayer, setGeoJSONLayer } from '../../map/geojson-layer';
import { map as mapStore } from '../../map/map-store';
import { MapOverlay } from '../../map/overlay';
import { anchorLayers } from '../../map/style/anchors';
import { SimplificationCache, survives, type SimplificationEntry } from './simplification';
import { tolerance } from './tolerance';

export const PREVIEW_ID = 'simplified';

const previewLayer: LineLayerSpecification = {
    id: PREVIEW_ID,
    type: 'line',
    source: PREVIEW_ID,
    paint: { 'line-color': 'white', 'line-width': 3 },
};

type Line = FeatureCollection<LineString>;

/**
 * The reduce tool's live preview: every segment of every open file simplified once, filtered by the
 * current tolerance for the selected segments, counted, and drawn as white lines over the tracks.
 */
export class ReducePreview {
    readonly caches = new Map<string, SimplificationCache>();
    readonly entries = new Map<string, SimplificationEntry>();
    readonly currentPoints: Writable<number> = writable(0);
    readonly maxPoints: Writable<number> = writable(0);
    private readonly _observer: GPXFileStateCollectionObserver;
    private readonly _unsubscribes: Unsubscriber[] = [];
    /** The preview lines of the last update. */
    lines: Line = { type: 'FeatureCollection', features: [] };
    private _updateQueued = false;
    private _destroyed = false;
    private readonly _overlay = new MapOverlay({
        draw: (m) => setGeoJSONLayer(m, previewLayer, this.lines, anchorLayers.interactions),
        erase: (m) => removeGeoJSONLayer(m, PREVIEW_ID),
    });

    constructor(private readonly _mapStore: Readable<MapLibreMap | undefined> = mapStore) {
        this._observer = new GPXFileStateCollectionObserver(
            (files) => {
                for (const [id, state] of files) {
                    this.caches.set(
                        id,
                        new SimplificationCache(
                            id,
                            state,
                            (segmentId, entry) => this.updateSimplified(segmentId, entry),
                            (segmentId) => this.removeSimplified(segmentId),
                        ),
                    );
                }
            },
            (id) => {
                const cache = this.caches.get(id);
                if (!cache) return;
                cache.destroy();
                this.caches.delete(id);
                for (const segmentId of cache.ids) this.removeSimplified(segmentId);
            },
            () => {
                for (const cache of this.caches.values()) cache.destroy();
                this.caches.clear();
            },
        );
        this._unsubscribes.push(
            selection.subscribe(() => this.update()),
            tolerance.subscribe(() => this.update()),
            this._mapStore.subscribe((m) => this._overlay.attach(m)),
        );
    }

    updateSimplified(id: string, entry: SimplificationEntry): void {
        this.entries.set(id, entry);
        if (get(selection).hasAnyParent(entry[0])) this._queueUpdate();
    }

    removeSimplified(id: string): void {
        if (this.entries.delete(id)) this._queueUpdate();
    }

    /** The selected entries' counts and preview lines at the current tolerance. */
    update(): void {
        if (this._destroyed) return;
        const t = get(tolerance);
        const tree = get(selection);
        let current = 0;
        let max = 0;
        const features: Feature<LineString>[] = [];
        for (const [item, count, simplified] of this.entries.values()) {
            if (!tree.hasAnyParent(item)) continue;
            max += count;
            const coordinates: number[][] = [];
            for (const kept of simplified) {
                if (!survives(kept, t)) continue;
                coordinates.push([kept.point.attributes.lon, kept.point.attributes.lat]);
            }
            current += coordinates.length;
            if (coordinates.length >= 2)
                features.push({ type: 'Feature', properties: {}, geometry: { type: 'LineString', coordinates } });
        }
        this.currentPoints.set(current);
        this.maxPoints.set(max);
        this.lines = { type: 'FeatureCollection', features };
        this._overlay.redraw();
    }

    /** Replaces the points of every selected segment by those that survive the tolerance: one step. */
    reduce(): Promise<boolean> | void {
        const t = get(tolerance);
        const tree = get(selection);
        const kept = new Map<SimplificationEntry[0], TrackPoint[]>();
        for (const [item, , simplified] of this.entries.values()) {
            if (!tree.hasAnyParent(item)) continue;
            kept.set(
                item,
                simplified.filter((point) => survives(point, t)).map((point) => point.point),
            );
        }
        return fileActions.reduce(kept);
    }

    destroy(): void {
        this._destroyed = true;
        this._observer.destroy();
        for (const unsubscribe of this._unsubscribes.splice(0)) unsubscribe();
        this._overlay.detach();
    }

    /** Entries of one file change arrive segment by segment; they are counted and drawn once. */
    private _queueUpdate(): void {
        if (this._updateQueued) return;
        this._updateQueued = true;
        queueMicrotask(() => {
            this._updateQueued = false;
            this.update();
        });
    }
}
