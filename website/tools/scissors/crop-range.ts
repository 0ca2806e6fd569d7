import { ListRootItem } from 'gpx';
import { derived, get, writable, type Readable, type Unsubscriber, type Writable } from 'svelte/store';
import type { GPXStatisticsGroup, TrackPoint } from 'gpx';
import { gpxStatistics, selection, slicedGPXStatistics, type SelectionTree } from '../../store';

const isValid = (tree: SelectionTree, statistics: GPXStatisticsGroup<TrackPoint>) =>
    tree.hasAnyChildren(new ListRootItem(), true, ['waypoints']) && statistics.global.length > 0;
const lastIndex = (valid: boolean, statistics: GPXStatisticsGroup<TrackPoint>) =>
    valid ? statistics.global.length - 1 : 1;

/**
 * The scissors tool's range of global point indices over the selection, mirrored into
 * `slicedGPXStatistics` both ways: the slider shows what the profile's range selects and the statistics,
 * profile and markers show what the slider would keep.
 */
export class CropRange {
    /** A file, track or segment is selected (waypoints do not count) and it has points. */
    readonly valid: Readable<boolean>;
    /** The last global point index of the selection (1 when there is nothing to crop). */
    readonly maxIndex: Readable<number>;
    readonly range: Writable<[number, number]> = writable([0, 1]);
    /** The range keeps less than the whole selection. */
    readonly cropped: Readable<boolean>;
    private readonly _unsubscribes: Unsubscriber[];

    constructor() {
        this.valid = derived([selection, gpxStatistics], ([tree, statistics]) => isValid(tree, statistics));
        this.maxIndex = derived([this.valid, gpxStatistics], ([valid, statistics]) => lastIndex(valid, statistics));
        this.cropped = derived([this.range, this.maxIndex], ([[start, end], max]) => start !== 0 || end !== max);
        // A range already chosen on the profile when the panel opens is taken over.
        this._unsubscribes = [
            this.maxIndex.subscribe((max) => this.range.set([0, max])),
            slicedGPXStatistics.subscribe((sliced) => {
                if (!sliced) return;
                const [, start, end] = sliced;
                const [from, to] = get(this.range);
                if (start !== from || end !== to) this.range.set([start, end]);
            }),
            this.range.subscribe(([start, end]) => {
                // Read from the source stores: derived ones may not have seen this change yet.
                const statistics = get(gpxStatistics);
                const valid = isValid(get(selection), statistics);
                const sliced = get(slicedGPXStatistics);
                if (valid && (start !== 0 || end !== lastIndex(valid, statistics))) {
                    // A range that came from the profile is already there.
                    if (sliced?.[1] === start && sliced[2] === end) return;
                    slicedGPXStatistics.set([statistics.sliced(start, end), start, end]);
                } else if (sliced !== undefined) {
                    slicedGPXStatistics.set(undefined);
                }
            }),
        ];
    }

    destroy(): void {
        for (const unsubscribe of this._unsubscribes.splice(0)) unsubscribe();
        slicedGPXStatistics.set(undefined);
    }
}
