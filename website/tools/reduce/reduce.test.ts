import '../../store/test/helpers';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { GPXFile, ListFileItem, ListTrackItem, ListTrackSegmentItem, ListWaypointsItem, parseGPX } from 'gpx';
import { get, writable } from 'svelte/store';
import { afterEach, describe, expect, it } from 'vitest';
import { realGPXDir } from '../../../gpx/test/fixtures';
import { fileActionManager, fileActions, selection } from '../../store';
import { settled } from '../../store/actions/test/documents';
import { freshDatabase, until } from '../../store/test/helpers';
import { openProgramStore, type ProgramStore } from '../../store/test/store-fixture';
import { ReducePreview } from './reduce-preview';
import { tolerance, toleranceAt } from './tolerance';

let store: ProgramStore | undefined;
let preview: ReducePreview | undefined;

afterEach(async () => {
    preview?.destroy();
    preview = undefined;
    await store?.close();
    store = undefined;
});

function realFile(id: string, name: string): GPXFile {
    const file = parseGPX(readFileSync(join(realGPXDir, name), 'utf8'));
    file.id = id;
    return file;
}

/** A file with a segment of one point, an empty segment and a zigzag of five points 0.001° apart. */
function oddSegments(id: string): GPXFile {
    const file = new GPXFile({
        trk: [
            {
                trkseg: [
                    { trkpt: [{ attributes: { lat: 46, lon: 14 } }] },
                    { trkpt: [] },
                    {
                        trkpt: [0, 1, 0, 1, 0].map((k, i) => ({
                            attributes: { lat: 46 + i * 0.001, lon: 14 + k * 0.001 },
                        })),
                    },
                ],
            },
        ],
    });
    file.id = id;
    return file;
}

async function open(files: GPXFile[]): Promise<ReducePreview> {
    store = await openProgramStore(freshDatabase(), files);
    await settled();
    preview = new ReducePreview(writable(undefined));
    return preview;
}

const counts = () => [get(preview!.currentPoints), get(preview!.maxPoints)];
const previewPoints = () => preview!.lines.features.reduce((n, feature) => n + feature.geometry.coordinates.length, 0);

/** Waits until the preview has taken in every open file's segments. */
const untilCounted = (max: number) => until(() => get(preview!.maxPoints) === max, `${max} points counted`);

describe('tolerance scale', () => {
    it.each([
        [0, 0.1],
        [20, 1],
        [50, 31.6228],
        [60, 100],
        [100, 10_000],
    ])('slider %i gives %f m', (value, metres) => {
        expect(toleranceAt(value)).toBeCloseTo(metres, 3);
    });
});

describe('reduce preview', () => {
    it('counts and draws the kept points of a recorded track for a table of tolerances', async () => {
        await open([realFile('gpx-0', 'korita-zbevnica.gpx')]);
        selection.selectFile('gpx-0');
        await untilCounted(871);
        // Its first track holds one empty segment.
        const segments = [...preview!.entries.values()].filter(([, count]) => count > 0).length;
        expect(segments).toBe(3);
        const kept: number[] = [];
        for (const value of [0, 20, 50, 80, 100]) {
            tolerance.set(toleranceAt(value));
            expect(get(preview!.maxPoints)).toBe(871);
            // The drawn lines hold exactly the counted points.
            expect(previewPoints()).toBe(get(preview!.currentPoints));
            kept.push(get(preview!.currentPoints));
        }
        // At 0.1 m nearly every point of a recording stays; at 10 km only each segment's ends.
        expect(kept[0]).toBeGreaterThan(871 * 0.9);
        expect(kept[4]).toBe(2 * segments);
        for (let k = 1; k < kept.length; k++) expect(kept[k]).toBeLessThanOrEqual(kept[k - 1]);
        expect(kept[2]).toBeLessThan(kept[0] / 2);
    });

    it('keeps the point of a one-point segment and counts nothing for an empty one', async () => {
        await open([oddSegments('gpx-0')]);
        selection.selectFile('gpx-0');
        await untilCounted(6);
        tolerance.set(toleranceAt(100));
        expect(counts()).toEqual([1 + 2, 6]);
        tolerance.set(toleranceAt(0));
        expect(counts()).toEqual([6, 6]);
        // The lone point is counted but makes no line.
        expect(preview!.lines.features).toHaveLength(1);
    });

    it('counts, previews and reduces only the selected segment, in one undo step', async () => {
        await open([realFile('gpx-0', 'korita-zbevnica.gpx'), realFile('gpx-1', 'Mojstrovka.gpx')]);
        const first = fileActionManager.documents.get('gpx-0')!.trk[1].trkseg[0].trkpt.length;
        selection.selectItem(new ListTrackSegmentItem('gpx-0', 1, 0));
        await untilCounted(first);
        tolerance.set(toleranceAt(50));
        const [current] = counts();
        expect(current).toBeLessThan(first);

        const position = get(fileActionManager.patchIndex);
        const lengths = () =>
            fileActionManager.documents.get('gpx-0')!.trk.map((track) => track.trkseg[0].trkpt.length);
        const before = lengths();
        await preview!.reduce();
        await settled();
        expect(get(fileActionManager.patchIndex)).toBe(position + 1);
        expect(lengths()).toEqual([before[0], current, before[2], before[3]]);
        expect(fileActionManager.documents.get('gpx-1')!.trk[0].trkseg[0].trkpt.length).toBe(184);
        // The reduced segment is simplified again and counted with its new points.
        await untilCounted(current);

        await fileActionManager.undo();
        await settled();
        expect(lengths()).toEqual(before);
    });

    it('leaves a deleted track out of the counts and the reduction', async () => {
        await open([realFile('gpx-0', 'korita-zbevnica.gpx')]);
        selection.selectFile('gpx-0');
        await untilCounted(871);
        const second = fileActionManager.documents.get('gpx-0')!.trk[1].trkseg[0].trkpt.length;
        selection.selectItem(new ListTrackItem('gpx-0', 1));
        await fileActions.deleteSelection();
        await settled();
        selection.selectFile('gpx-0');
        await untilCounted(871 - second);
        expect(preview!.entries.has('gpx-0-track-3--0')).toBe(false);

        tolerance.set(toleranceAt(100));
        await preview!.reduce();
        await settled();
        expect(fileActionManager.documents.get('gpx-0')!.trk.map((track) => track.trkseg[0].trkpt.length)).toEqual([
            0, 2, 2,
        ]);
    });

    it('forgets a closed file and counts nothing for waypoints only', async () => {
        await open([realFile('gpx-0', 'Mojstrovka.gpx'), realFile('gpx-1', 'cerknicko-jezero.gpx')]);
        selection.set([new ListFileItem('gpx-0'), new ListFileItem('gpx-1')]);
        const both = 184 + fileActionManager.documents.get('gpx-1')!.getNumberOfTrackPoints();
        await untilCounted(both);
        selection.selectFile('gpx-1');
        await fileActions.deleteSelection();
        await settled();
        selection.selectFile('gpx-0');
        await untilCounted(184);
        expect([...preview!.entries.keys()].every((id) => id.startsWith('gpx-0-'))).toBe(true);

        selection.selectItem(new ListWaypointsItem('gpx-0'));
        expect(counts()).toEqual([0, 0]);
        expect(preview!.reduce()).toBeUndefined();
    });
});
