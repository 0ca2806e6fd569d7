import { ListFileItem, ListLevel, ListRootItem, type GPXFile, type ListWaypointItem } from 'gpx';
import { get, type Unsubscriber } from 'svelte/store';
import { GPXFileStateCollectionObserver } from '../files/collection';
import type { FileStateValue, GPXFileState } from '../files/file-state';
import { GPXStatisticsTree } from '../files/statistics-tree';
import { mapView, type BoundsBox, type MapView } from '../ports/map-view';
import { selection } from '../selection/selection';
import { gpxStatistics } from '../selection/statistics';
import { currentDocument } from '../actions/documents';

const PADDING = 80;
const MAX_SELECTION_ZOOM = 15;

const emptyBox = (): BoundsBox => ({ west: 180, south: 90, east: -180, north: -90 });

interface Corners {
    southWest: { lat: number; lon: number };
    northEast: { lat: number; lon: number };
}

/**
 * True when the page was opened on an address holding a map position, such as a shared link (the map keeps
 * that view then). A reload's position is only where the map last was, so the files win over it.
 */
function addressHasMapPosition(): boolean {
    if (typeof location === 'undefined' || location.hash === '' || location.hash === '#') return false;
    const navigation = globalThis.performance?.getEntriesByType?.('navigation')[0] as
        PerformanceNavigationTiming | undefined;
    return navigation?.type !== 'reload';
}

/** Fits the map to newly loaded files once their statistics are known, or to the selection. */
export class BoundsManager {
    private _box: BoundsBox = emptyBox();
    private _pending = new Set<string>();
    private _observer: GPXFileStateCollectionObserver | undefined;
    private _subscriptions: Unsubscriber[] = [];
    /** Counts resets, so that work begun before one can tell. */
    private _generation = 0;

    /** Until the first fit, files opened at start (not from an address with a map position) are fitted. */
    watchStartup(): void {
        // Read before the map exists: once made, it writes its own position into the address.
        if (addressHasMapPosition()) return;
        this._watch((states) => this.fitBoundsOnLoad([...states.keys()]));
    }

    fitBoundsOnLoad(fileIds: string[]): void {
        this.reset();
        this._pending = new Set(fileIds);
        const generation = this._generation;
        this._watch((states) => {
            for (const [id, state] of states) {
                if (!this._pending.has(id)) continue;
                this._keep(
                    state.subscribe((value) => this.addBoundsFromFile(id, value)),
                    generation,
                );
            }
        });
    }

    /**
     * Measures the bounds of documents about to be opened (from the statistics measured where they were
     * read) and drops a fit still waiting, for files restored at start, which must not fit these first.
     * The fit returned moves the map onto them once, unless another fit has begun meanwhile; it never
     * throws, so that it can run while the collection lists the files.
     */
    fitOpening(documents: GPXFile[]): () => void {
        this.reset();
        const generation = this._generation;
        let box = emptyBox();
        try {
            for (const document of documents)
                box = this._extended(
                    box,
                    new GPXStatisticsTree(document).getStatisticsFor(new ListRootItem()).global.bounds,
                );
        } catch (error) {
            console.error('measuring the bounds of', documents.length, 'files', error);
            return () => {};
        }
        let asked = false;
        return () => {
            if (asked || generation !== this._generation) return;
            asked = true;
            this.finalizeFitBounds(box);
        };
    }

    /** Follows files as they open; stores report at once, so a reset may already have happened meanwhile. */
    private _watch(onFilesAdded: (states: Map<string, GPXFileState>) => void): void {
        const generation = this._generation;
        const observer = new GPXFileStateCollectionObserver(
            onFilesAdded,
            () => {},
            () => {},
        );
        if (generation === this._generation) this._observer = observer;
        else observer.destroy();
    }

    private _keep(unsubscribe: Unsubscriber, generation = this._generation): void {
        if (generation === this._generation) this._subscriptions.push(unsubscribe);
        else unsubscribe();
    }

    addBoundsFromFile(fileId: string, value: FileStateValue | undefined): void {
        if (!value || !this._pending.has(fileId)) return;
        this._pending.delete(fileId);
        this._box = this._extended(
            this._box,
            value.statistics.getStatisticsFor(new ListFileItem(fileId)).global.bounds,
        );
        if (this._pending.size === 0) this.finalizeFitBounds();
    }

    /** The box grown to take in the bounds (unless they are the empty start values). */
    private _extended(box: BoundsBox, bounds: Corners): BoundsBox {
        if (!this.validBounds(bounds)) return box;
        return {
            west: Math.min(box.west, bounds.southWest.lon),
            south: Math.min(box.south, bounds.southWest.lat),
            east: Math.max(box.east, bounds.northEast.lon),
            north: Math.max(box.north, bounds.northEast.lat),
        };
    }

    finalizeFitBounds(box = this._box): void {
        // No point, or a single point: nothing to fit.
        if (box.south >= box.north && box.west >= box.east) {
            this.reset();
            return;
        }
        const fit = (map: MapView): void => {
            try {
                map.fitBounds(box, { padding: PADDING, instant: true });
            } catch (error) {
                // Runs inside the collection's updates: a throw here would stop files from being listed.
                console.error('fitting the map', box, error);
            }
            this.reset();
        };
        const map = get(mapView);
        if (map) fit(map);
        else this._keep(mapView.subscribe((later) => later && fit(later)));
    }

    reset(): void {
        this._generation++;
        this._observer?.destroy();
        this._observer = undefined;
        for (const unsubscribe of this._subscriptions) unsubscribe();
        this._subscriptions = [];
        this._pending = new Set();
        this._box = emptyBox();
    }

    /** False only for the empty start values of statistics bounds. */
    validBounds(bounds: Corners): boolean {
        return !(
            bounds.southWest.lat === 90 &&
            bounds.southWest.lon === 180 &&
            bounds.northEast.lat === -90 &&
            bounds.northEast.lon === -180
        );
    }

    /** Fits the map to the selected waypoints, or else to everything selected, never closer than zoom 15. */
    centerMapOnSelection(): void {
        const map = get(mapView);
        if (!map) return;
        let box: BoundsBox | undefined;
        const extend = (lat: number, lon: number) => {
            box ??= emptyBox();
            box = {
                west: Math.min(box.west, lon),
                south: Math.min(box.south, lat),
                east: Math.max(box.east, lon),
                north: Math.max(box.north, lat),
            };
        };
        const waypointsSelected = get(selection)
            .getSelected()
            .some((item) => item.level === ListLevel.WAYPOINT);
        if (waypointsSelected) {
            selection.applyToOrderedSelectedItemsFromFile((fileId, level, items) => {
                if (level !== ListLevel.WAYPOINT) return;
                const file = currentDocument(fileId);
                for (const item of items) {
                    const waypoint = file?.wpt[(item as ListWaypointItem).waypointIndex];
                    if (waypoint) extend(waypoint.attributes.lat, waypoint.attributes.lon);
                }
            });
        } else {
            const bounds = get(gpxStatistics).global.bounds;
            if (this.validBounds(bounds)) {
                extend(bounds.southWest.lat, bounds.southWest.lon);
                extend(bounds.northEast.lat, bounds.northEast.lon);
            }
        }
        if (box) map.fitBounds(box, { padding: PADDING, instant: true, maxZoom: MAX_SELECTION_ZOOM });
    }
}

export const boundsManager = new BoundsManager();
boundsManager.watchStartup();
