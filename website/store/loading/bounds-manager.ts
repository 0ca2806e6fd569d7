import { ListLevel, ListRootItem, type GPXFile, type ListWaypointItem } from 'gpx';
import { get, type Unsubscriber } from 'svelte/store';
import { fileStateCollection, GPXFileStateCollectionObserver } from '../files/collection';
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
 * True when the page was opened on an address holding a map position: a shared link, or the user's own view
 * that a reload brings back. The map keeps that view.
 */
function addressHasMapPosition(): boolean {
    return typeof location !== 'undefined' && location.hash !== '' && location.hash !== '#';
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
            for (const document of documents) box = this._withFile(box, new GPXStatisticsTree(document));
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
        this._box = this._withFile(this._box, value.statistics);
        if (this._pending.size === 0) this.finalizeFitBounds();
    }

    /** The box grown to take in the bounds (unless they are the empty start values). */
    private _extended(box: BoundsBox, bounds: Corners): BoundsBox {
        if (!this.validBounds(bounds)) return box;
        return union(box, {
            west: bounds.southWest.lon,
            south: bounds.southWest.lat,
            east: bounds.northEast.lon,
            north: bounds.northEast.lat,
        });
    }

    /** The box grown to take in a file's points (a route's among them) and its waypoints. */
    private _withFile(box: BoundsBox, file: GPXStatisticsTree): BoundsBox {
        const withPoints = this._extended(box, file.getStatisticsFor(new ListRootItem()).global.bounds);
        return file.wptBounds ? union(withPoints, file.wptBounds) : withPoints;
    }

    finalizeFitBounds(box = this._box): void {
        // No point: nothing to fit. A single one (a file of one waypoint) is shown as a selection is.
        if (box.south > box.north || box.west > box.east) {
            this.reset();
            return;
        }
        const single = box.south === box.north && box.west === box.east;
        const fit = (map: MapView): void => {
            try {
                map.fitBounds(box, {
                    padding: PADDING,
                    instant: true,
                    ...(single && { maxZoom: MAX_SELECTION_ZOOM }),
                });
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

    /**
     * Fits the map to the selected waypoints, or else to everything selected (with the waypoints of the files
     * and waypoint groups selected), never closer than zoom 15.
     */
    centerMapOnSelection(): void {
        const map = get(mapView);
        if (!map) return;
        let box = emptyBox();
        const waypointsSelected = get(selection)
            .getSelected()
            .some((item) => item.level === ListLevel.WAYPOINT);
        if (waypointsSelected) {
            selection.applyToOrderedSelectedItemsFromFile((fileId, level, items) => {
                if (level !== ListLevel.WAYPOINT) return;
                const file = currentDocument(fileId);
                for (const item of items) {
                    const waypoint = file?.wpt[(item as ListWaypointItem).waypointIndex];
                    if (waypoint) box = union(box, pointBox(waypoint.attributes));
                }
            });
        } else {
            box = this._extended(box, get(gpxStatistics).global.bounds);
            selection.applyToOrderedSelectedItemsFromFile((fileId, level) => {
                if (level !== ListLevel.FILE && level !== ListLevel.WAYPOINTS) return;
                const waypoints = fileStateCollection.getStatistics(fileId)?.wptBounds;
                if (waypoints) box = union(box, waypoints);
            });
        }
        if (box.south <= box.north && box.west <= box.east)
            map.fitBounds(box, { padding: PADDING, instant: true, maxZoom: MAX_SELECTION_ZOOM });
    }
}

/** The smallest box holding both. */
function union(a: BoundsBox, b: BoundsBox): BoundsBox {
    return {
        west: Math.min(a.west, b.west),
        south: Math.min(a.south, b.south),
        east: Math.max(a.east, b.east),
        north: Math.max(a.north, b.north),
    };
}

const pointBox = ({ lat, lon }: { lat: number; lon: number }): BoundsBox => ({
    west: lon,
    south: lat,
    east: lon,
    north: lat,
});

export const boundsManager = new BoundsManager();
boundsManager.watchStartup();
