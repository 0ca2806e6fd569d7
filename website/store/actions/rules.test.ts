import '../test/helpers';
import { ListFileItem, ListTrackItem, ListTrackSegmentItem, ListWaypointItem, type GPXFile } from 'gpx';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { fileActionManager } from '../history/file-action-manager';
import { provideElevationLookup, type ElevationLookup } from '../ports/terrain';
import { provideToast, type Toast } from '../../shell/ports/toast';
import { selection } from '../selection/selection';
import { freshDatabase } from '../test/helpers';
import { openProgramStore, type ProgramStore } from '../test/store-fixture';
import { getFileIds } from './documents';
import { fileActions } from './file-actions';
import { SplitType } from './split-type';
import { codes, documentOf, settled, summary } from './test/documents';

let store: ProgramStore | undefined;
let toasts: { error: ReturnType<typeof vi.fn>; warning: ReturnType<typeof vi.fn> };

async function open(...files: GPXFile[]): Promise<void> {
    toasts = { error: vi.fn(), warning: vi.fn() };
    provideToast({ success: vi.fn(), info: vi.fn(), ...toasts } as unknown as Toast);
    store = await openProgramStore(freshDatabase(), files);
    await settled();
}

async function position(): Promise<number> {
    return (await store!.db.settings.get('patchIndex')) as number;
}

const file = (id: string) => fileActionManager.documents.get(id)!;

afterEach(async () => {
    await store?.close();
    store = undefined;
    provideElevationLookup(undefined);
});

describe('file actions', () => {
    it('gives the smallest free ids, counting those given earlier in the same action', async () => {
        await open(documentOf('gpx-0', 'A', [{ segments: [2] }]), documentOf('gpx-2', 'B', [{ segments: [2] }]));
        expect(getFileIds(3)).toEqual(['gpx-1', 'gpx-3', 'gpx-4']);
        expect(getFileIds(2, ['gpx-1'])).toEqual(['gpx-3', 'gpx-4']);
    });

    it('duplicates tracks 0 and 2 right after themselves', async () => {
        await open(documentOf('gpx-0', 'A', [{ segments: [2] }, { segments: [3] }, { segments: [4] }]));
        selection.set([new ListTrackItem('gpx-0', 0), new ListTrackItem('gpx-0', 2)]);
        await fileActions.duplicateSelection();
        await settled();
        expect(file('gpx-0').trk.map((track) => track.trkseg[0].trkpt[0].ele)).toEqual([1000, 1000, 1100, 1200, 1200]);
    });

    describe('merging', () => {
        it('merges tracks of several files into the first in file order and leaves no emptied track', async () => {
            await open(
                documentOf('gpx-0', 'A', [{ segments: [2] }, { segments: [3] }], [], 1),
                documentOf('gpx-1', 'B', [{ segments: [4] }, { segments: [5, 6] }], [], 2),
            );
            selection.set([
                new ListTrackItem('gpx-1', 1),
                new ListTrackItem('gpx-0', 1),
                new ListTrackItem('gpx-1', 0),
            ]);
            await fileActions.mergeSelection(false, false);
            await settled();
            expect(summary()).toEqual(['A|2|3+4+5+6', 'B|']);
            expect(codes('gpx-0', 1, 1)[0]).toBe(2000);
        });

        it('connects segments 1 and 3 into one segment at position 1', async () => {
            await open(documentOf('gpx-0', 'A', [{ segments: [2, 3, 2, 4] }]));
            selection.set([new ListTrackSegmentItem('gpx-0', 0, 3), new ListTrackSegmentItem('gpx-0', 0, 1)]);
            await fileActions.mergeSelection(true, false);
            await settled();
            expect(summary()).toEqual(['A|2+7+2']);
            expect(codes('gpx-0', 0, 1)).toEqual([1010, 1011, 1012, 1030, 1031, 1032, 1033]);
        });

        it('merges segments of several files in file order and removes the tracks they emptied', async () => {
            await open(
                documentOf('gpx-0', 'A', [{ segments: [2, 2] }], [], 1),
                documentOf('gpx-1', 'B', [{ segments: [3] }, { segments: [4] }], [], 2),
            );
            selection.set([new ListTrackSegmentItem('gpx-1', 0, 0), new ListTrackSegmentItem('gpx-0', 0, 1)]);
            await fileActions.mergeSelection(false, false);
            await settled();
            expect(summary()).toEqual(['A|2+2+3', 'B|4']);
        });

        it('refuses a selection of files and tracks together, and records nothing', async () => {
            await open(
                documentOf('gpx-0', 'A', [{ segments: [2] }]),
                documentOf('gpx-1', 'B', [{ segments: [2] }, { segments: [2] }]),
            );
            const step = await position();
            selection.set([new ListFileItem('gpx-0'), new ListTrackItem('gpx-1', 1)]);
            await fileActions.mergeSelection(false, false);
            await settled();
            expect(summary()).toEqual(['A|2', 'B|2|2']);
            expect(toasts.error).toHaveBeenCalledOnce();
            expect(await position()).toBe(step);
        });
    });

    it('crops a range running over track 1 of one file and the whole next file', async () => {
        await open(
            documentOf('gpx-0', 'A', [{ segments: [3] }, { segments: [10] }], [], 1),
            documentOf('gpx-1', 'B', [{ segments: [20] }], [], 2),
        );
        selection.set([new ListTrackItem('gpx-0', 1), new ListFileItem('gpx-1')]);
        await fileActions.cropSelection(5, 14);
        await settled();
        expect(codes('gpx-0', 1)).toEqual([1105, 1106, 1107, 1108, 1109]);
        expect(codes('gpx-0', 0)).toHaveLength(3);
        expect(codes('gpx-1')).toEqual([2000, 2001, 2002, 2003, 2004]);
    });

    describe('extracting', () => {
        it('gives one file per segment, with distinct ids for two files extracted at once', async () => {
            await open(
                documentOf('gpx-0', 'A', [{ name: 'ta', segments: [2, 2, 2] }], [], 1),
                documentOf('gpx-1', 'B', [{ segments: [2, 2, 2] }], [], 2),
            );
            selection.set([new ListFileItem('gpx-0'), new ListFileItem('gpx-1')]);
            await fileActions.extractSelection();
            await settled();
            expect(summary()).toEqual(['ta (1)|2', 'ta (2)|2', 'ta (3)|2', 'B (1)|2', 'B (2)|2', 'B (3)|2']);
            expect(new Set(fileActionManager.documents.keys()).size).toBe(6);
        });

        it('gives one file per track, each waypoint with its nearest track', async () => {
            const source = documentOf(
                'gpx-0',
                'A',
                [{ name: 'north', segments: [3, 3] }, { segments: [3] }],
                ['near 0', 'near 1'],
            );
            source.wpt[1].attributes = { lat: 46.1, lon: 6.1 };
            await open(source);
            selection.set([new ListFileItem('gpx-0')]);
            await fileActions.extractSelection();
            await settled();
            expect(summary()).toEqual(['north|3|3|w:near 0', 'A (2)|3|w:near 1']);
            expect(file(fileActionManager.documents.keys().next().value!).trk.map((track) => track.name)).toEqual([
                'north (1)',
                'north (2)',
            ]);
        });

        it('leaves a file of fewer than two parts as it is', async () => {
            await open(documentOf('gpx-0', 'A', [{ segments: [4] }], ['w']));
            selection.set([new ListFileItem('gpx-0')]);
            await fileActions.extractSelection();
            await settled();
            expect(summary()).toEqual(['A|4|w:w']);
        });

        it('keeps waypoints near no segment in the first new file', async () => {
            await open(documentOf('gpx-0', 'A', [{ segments: [0] }, { segments: [0] }], ['lost']));
            selection.set([new ListFileItem('gpx-0')]);
            await fileActions.extractSelection();
            await settled();
            expect(summary()).toEqual(['A (1)|0|w:lost', 'A (2)|0']);
        });
    });

    it.each([
        [SplitType.FILES, ['A|5', 'A|6']],
        [SplitType.TRACKS, ['A|5|6']],
        [SplitType.SEGMENTS, ['A|5+6']],
    ])('splits at point 4 of a 10-point segment into %s', async (splitAs, after) => {
        await open(documentOf('gpx-0', 'A', [{ segments: [10] }]));
        await fileActions.split(splitAs, 'gpx-0', 0, 0, { lat: 46.004, lon: 6 });
        await settled();
        expect(summary()).toEqual(after);
    });

    describe('waypoints and elevations', () => {
        const terrain = (lookup: ElevationLookup) => provideElevationLookup(lookup);

        it('adds no waypoint when nothing is selected and no waypoint is named', async () => {
            await open(documentOf('gpx-0', 'A', [{ segments: [2] }]));
            const step = await position();
            await fileActions.addOrUpdateWaypoint({ attributes: { lat: 46, lon: 6 }, name: 'x' });
            await settled();
            expect(summary()).toEqual(['A|2']);
            expect(await position()).toBe(step);
        });

        it('gives a new waypoint no elevation when its terrain cannot be had', async () => {
            terrain(async (points) => points.map(() => undefined));
            await open(documentOf('gpx-0', 'A', [{ segments: [2] }]));
            selection.set([new ListFileItem('gpx-0')]);
            await fileActions.addOrUpdateWaypoint({ attributes: { lat: 46, lon: 6 }, name: 'x' });
            await settled();
            expect(file('gpx-0').wpt[0].name).toBe('x');
            expect(file('gpx-0').wpt[0].ele).toBeUndefined();
        });

        it('does not update a waypoint that another edit replaced while its elevation was read', async () => {
            let answer: () => void = () => {};
            terrain((points) => new Promise((resolve) => (answer = () => resolve(points.map(() => 7)))));
            await open(documentOf('gpx-0', 'A', [{ segments: [2] }], ['w0', 'w1']));
            const pending = fileActions.addOrUpdateWaypoint(
                { attributes: { lat: 46, lon: 6 }, name: 'edited' },
                new ListWaypointItem('gpx-0', 0),
            );
            await fileActions.deleteWaypoint('gpx-0', 0);
            await settled();
            answer();
            expect(await pending).toBe(false);
            await settled();
            expect(summary()).toEqual(['A|2|w:w1']);
            expect(toasts.warning).toHaveBeenCalledOnce();
        });

        it('keeps the elevation of points whose terrain is missing, and says so', async () => {
            terrain(async (points) => points.map((_, k) => (k % 2 === 0 ? 500 : undefined)));
            await open(documentOf('gpx-0', 'A', [{ segments: [4] }]));
            selection.set([new ListTrackItem('gpx-0', 0)]);
            await fileActions.addElevationToSelection();
            await settled();
            expect(codes('gpx-0')).toEqual([500, 1001, 500, 1003]);
            expect(toasts.warning).toHaveBeenCalledOnce();
        });

        it('does not apply elevations to a file whose points changed while they were read', async () => {
            let answer: (values: number[]) => void = () => {};
            terrain((points) => new Promise((resolve) => (answer = () => resolve(points.map(() => 7)))));
            await open(
                documentOf('gpx-0', 'A', [{ segments: [3] }], [], 1),
                documentOf('gpx-1', 'B', [{ segments: [2] }], [], 2),
            );
            selection.set([new ListFileItem('gpx-0'), new ListFileItem('gpx-1')]);
            const pending = fileActions.addElevationToSelection();
            await fileActions.split(SplitType.SEGMENTS, 'gpx-0', 0, 0, { lat: 0, lon: 0 }, 1);
            await settled();
            answer([]);
            await pending;
            await settled();
            expect(codes('gpx-0', 0, 0)).toEqual([1000, 1001]);
            expect(codes('gpx-1')).toEqual([7, 7]);
            expect(toasts.warning).toHaveBeenCalledOnce();
        });
    });
});
