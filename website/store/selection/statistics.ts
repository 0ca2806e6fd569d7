import { GPXStatisticsGroup, ListLevel, type GPXGlobalStatistics, type TrackPoint } from 'gpx';
import { get, writable, type Writable } from 'svelte/store';
import { fileStateCollection } from '../files/collection';
import { appSettings } from '../settings/app-settings';
import { selection } from './selection';
import { SelectionChangeObserver } from './selection-observer';

/** The merged statistics of everything selected, in the global point numbering of the selection. */
export const gpxStatistics: Writable<GPXStatisticsGroup<TrackPoint>> = writable(new GPXStatisticsGroup());
/** Totals of a chosen range of global point indices: [statistics, start, end], or none. */
export const slicedGPXStatistics: Writable<[GPXGlobalStatistics, number, number] | undefined> = writable(undefined);
/** The point under the cursor on the elevation profile. */
export const hoveredPoint: Writable<TrackPoint | null> = writable(null);

/** Files in the user's order, items ascending; a file reached through its waypoints counts its segments once. */
export function selectionStatistics(): GPXStatisticsGroup<TrackPoint> {
    const group = new GPXStatisticsGroup<TrackPoint>();
    const counted = new Set<string>();
    selection.applyToOrderedSelectedItemsFromFile((fileId, _level, items) => {
        const tree = fileStateCollection.getStatistics(fileId);
        if (!tree) return;
        for (const item of items) {
            const throughWaypoints = item.level === ListLevel.WAYPOINTS || item.level === ListLevel.WAYPOINT;
            if (throughWaypoints && counted.has(fileId)) continue;
            group.add(tree.getStatisticsFor(item));
            counted.add(fileId);
        }
    }, false);
    return group;
}

/** Whether two groups hold the very same segments' statistics, in the same order. */
function sameSegments(a: GPXStatisticsGroup<TrackPoint>, b: GPXStatisticsGroup<TrackPoint>): boolean {
    return a.statistics.length === b.statistics.length && a.statistics.every((s, k) => s === b.statistics[k]);
}

/**
 * Opening a file changes the order, the selection and the file's state one after another: the views
 * (the profile of a long track above all) are given new statistics only when the segments changed.
 */
function refresh(): void {
    const statistics = selectionStatistics();
    if (!sameSegments(statistics, get(gpxStatistics))) gpxStatistics.set(statistics);
    slicedGPXStatistics.set(undefined);
}

new SelectionChangeObserver(refresh);
appSettings.fileOrder.subscribe(refresh);
