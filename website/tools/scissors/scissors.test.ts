import '../../store/test/helpers';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { GPXFile, ListFileItem, ListTrackSegmentItem, ListWaypointsItem, parseGPX } from 'gpx';
import { get, type Readable } from 'svelte/store';
import { afterEach, describe, expect, it } from 'vitest';
import { realGPXDir } from '../../../gpx/test/fixtures';
import {
    fileActionManager,
    fileActions,
    fileStateCollection,
    gpxStatistics,
    selection,
    slicedGPXStatistics,
} from '../../store';
import { documentOf, settled } from '../../store/actions/test/documents';
import { freshDatabase, until } from '../../store/test/helpers';
import { openProgramStore, type ProgramStore } from '../../store/test/store-fixture';
import { CropRange } from './crop-range';
import { splitControlFeatures } from './split-controls';

let store: ProgramStore | undefined;
let cropRange: CropRange | undefined;

afterEach(async () => {
    cropRange?.destroy();
    cropRange = undefined;
    await store?.close();
    store = undefined;
});

async function open(files: GPXFile[]): Promise<void> {
    store = await openProgramStore(freshDatabase(), files);
    await settled();
}

const untilPoints = (n: number) => until(() => get(gpxStatistics).global.length === n, `${n} points selected`);
const state = () => ({
    valid: get(cropRange!.valid),
    maxIndex: get(cropRange!.maxIndex),
    range: get(cropRange!.range),
    cropped: get(cropRange!.cropped),
    sliced: get(slicedGPXStatistics)?.slice(1),
});

describe('crop range', () => {
    it('mirrors the slider into the sliced statistics and the profile range into the slider', async () => {
        await open([documentOf('gpx-0', 'A', [{ segments: [6, 4] }], ['w'])]);
        selection.selectFile('gpx-0');
        await untilPoints(10);
        cropRange = new CropRange();
        // The panel watches every store of the range.
        const { valid, maxIndex, range, cropped } = cropRange;
        const watching = [valid, maxIndex, range, cropped].map((store) =>
            (store as Readable<unknown>).subscribe(() => {}),
        );
        expect(state()).toEqual({ valid: true, maxIndex: 9, range: [0, 9], cropped: false, sliced: undefined });

        cropRange.range.set([2, 7]);
        expect(state().sliced).toEqual([2, 7]);
        expect(get(slicedGPXStatistics)![0].length).toBe(6);

        // A range chosen on the elevation profile moves the thumbs.
        slicedGPXStatistics.set([get(gpxStatistics).sliced(4, 8), 4, 8]);
        expect(state()).toMatchObject({ range: [4, 8], cropped: true, sliced: [4, 8] });

        // Back at the full range nothing is sliced.
        cropRange.range.set([0, 9]);
        expect(state()).toMatchObject({ cropped: false, sliced: undefined });
        for (const stop of watching) stop();
    });

    it('takes over a range chosen on the profile before the panel opened, and clears it when closed', async () => {
        await open([documentOf('gpx-0', 'A', [{ segments: [10] }])]);
        selection.selectFile('gpx-0');
        await untilPoints(10);
        slicedGPXStatistics.set([get(gpxStatistics).sliced(3, 5), 3, 5]);
        cropRange = new CropRange();
        expect(state()).toMatchObject({ range: [3, 5], cropped: true, sliced: [3, 5] });
        cropRange.destroy();
        cropRange = undefined;
        expect(get(slicedGPXStatistics)).toBeUndefined();
    });

    it('returns to the full range after a crop, which is one undo step', async () => {
        await open([documentOf('gpx-0', 'A', [{ segments: [10] }])]);
        selection.selectFile('gpx-0');
        await untilPoints(10);
        cropRange = new CropRange();
        cropRange.range.set([2, 5]);
        const [start, end] = get(cropRange.range);
        await fileActions.cropSelection(start, end);
        await settled();
        await untilPoints(4);
        expect(state()).toEqual({ valid: true, maxIndex: 3, range: [0, 3], cropped: false, sliced: undefined });
        // One undo brings the whole file back (the undo position itself follows the database late).
        await fileActionManager.undo();
        await settled();
        await untilPoints(10);
    });

    it('is disabled with only waypoints selected', async () => {
        await open([documentOf('gpx-0', 'A', [{ segments: [10] }], ['w'])]);
        selection.selectItem(new ListWaypointsItem('gpx-0'));
        cropRange = new CropRange();
        await until(() => !get(cropRange!.valid), 'invalid');
        expect(state()).toMatchObject({ valid: false, maxIndex: 1, range: [0, 1] });
    });
});

/** A file whose first segment marks points 0, 2, 3 and 5 (of 6) as anchors, point 3 shown from zoom 14. */
function anchored(): GPXFile {
    const file = documentOf('gpx-0', 'A', [{ segments: [6, 2, 3] }, { segments: [4] }]);
    file.forEachSegment((segment) => segment.trkpt.forEach((point) => (point.anchor = false)));
    const first = file.trk[0].trkseg[0].trkpt;
    for (const [index, zoom] of [
        [0, 0],
        [2, 10],
        [3, 14],
        [5, 0],
    ]) {
        first[index].anchor = true;
        first[index].anchorZoom = zoom;
    }
    // The two-point segment: both ends are anchors and neither is a split point.
    for (const point of file.trk[0].trkseg[1].trkpt) point.anchor = true;
    // Inner point without an anchor mark.
    file.trk[0].trkseg[2].trkpt[0].anchor = true;
    for (const point of file.trk[1].trkseg[0].trkpt) point.anchor = true;
    return file;
}

describe('split markers', () => {
    it.each([
        ['the file', [new ListFileItem('gpx-0')], ['0-0-2@10', '0-0-3@14', '1-0-1@0', '1-0-2@0']],
        ['one segment', [new ListTrackSegmentItem('gpx-0', 0, 0)], ['0-0-2@10', '0-0-3@14']],
        ['a two-point segment', [new ListTrackSegmentItem('gpx-0', 0, 1)], []],
        ['a segment without inner anchors', [new ListTrackSegmentItem('gpx-0', 0, 2)], []],
        ['its waypoints', [new ListWaypointsItem('gpx-0')], []],
    ])('for %s: inner anchors only, each from its zoom', async (_name, items, expected) => {
        const file = anchored();
        await open([]);
        selection.set(items);
        const features = splitControlFeatures(get(selection), ['gpx-0'], () => file);
        const marks = features.features.map(
            ({ properties: p }) => `${p.trackIndex}-${p.segmentIndex}-${p.pointIndex}@${p.minZoom}`,
        );
        expect(marks).toEqual(expected);
        for (const feature of features.features) {
            const point =
                file.trk[feature.properties.trackIndex].trkseg[feature.properties.segmentIndex].trkpt[
                    feature.properties.pointIndex
                ];
            expect(feature.geometry.coordinates).toEqual([point.attributes.lon, point.attributes.lat]);
            expect(feature.properties.fileId).toBe('gpx-0');
        }
    });

    it('marks the routing anchors of a recorded track as the store computes them', async () => {
        const file = parseGPX(readFileSync(join(realGPXDir, 'Mojstrovka.gpx'), 'utf8'));
        file.id = 'gpx-0';
        await open([file]);
        selection.selectFile('gpx-0');
        const stored = fileStateCollection.getFile('gpx-0')!;
        const features = splitControlFeatures(get(selection), ['gpx-0'], (id) =>
            fileStateCollection.getFile(id),
        ).features;
        const inner = stored.trk[0].trkseg[0].trkpt.filter(
            (point, i, all) => point.anchor && i > 0 && i < all.length - 1,
        );
        expect(features.length).toBe(inner.length);
        expect(features.length).toBeGreaterThan(0);
        expect(features.map((f) => f.properties.pointIndex).every((i) => i > 0 && i < 183)).toBe(true);
    });
});
