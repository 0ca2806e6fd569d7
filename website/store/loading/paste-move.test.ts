import '../test/helpers';
import {
    ListFileItem,
    ListRootItem,
    ListTrackItem,
    ListTrackSegmentItem,
    ListWaypointItem,
    ListWaypointsItem,
    type ListItem,
} from 'gpx';
import { get } from 'svelte/store';
import { afterEach, describe, expect, it } from 'vitest';
import { fileActionManager } from '../history/file-action-manager';
import { copied, cut, selection } from '../selection/selection';
import { freshDatabase } from '../test/helpers';
import { openProgramStore, type ProgramStore } from '../test/store-fixture';
import { documentOf, selectedIds, settled, summary } from '../actions/test/documents';
import { fileActions } from '../actions/file-actions';
import { moveItems } from './move';
import { pasteSelection } from './paste';

let store: ProgramStore | undefined;

afterEach(async () => {
    await store?.close();
    store = undefined;
    selection.resetCopied();
});

/** A: four tracks (2, 3, 4, 5 points; track 1 named "ta1") and waypoints a0..a2; B: four tracks and b0..b2. */
async function openSample(): Promise<void> {
    store = await openProgramStore(freshDatabase(), [
        documentOf(
            'gpx-0',
            'A',
            [{ segments: [2] }, { name: 'ta1', segments: [3] }, { segments: [4] }, { segments: [5] }],
            ['a0', 'a1', 'a2'],
            1,
        ),
        documentOf(
            'gpx-1',
            'B',
            [{ segments: [6] }, { segments: [7] }, { segments: [8] }, { segments: [9] }],
            ['b0', 'b1', 'b2'],
            2,
        ),
    ]);
    await settled();
}

const BEFORE = ['A|2|3|4|5|w:a0,a1,a2', 'B|6|7|8|9|w:b0,b1,b2'];
const A = 'gpx-0';
const B = 'gpx-1';

interface PasteRow {
    name: string;
    copy: ListItem[];
    cut: boolean;
    select: ListItem[];
    after: string[];
    selected?: string[];
}

const pasteRows: PasteRow[] = [
    {
        name: 'tracks into another file, after the selected track',
        copy: [new ListTrackItem(A, 0), new ListTrackItem(A, 1)],
        cut: false,
        select: [new ListTrackItem(B, 3)],
        after: ['A|2|3|4|5|w:a0,a1,a2', 'B|6|7|8|9|2|3|w:b0,b1,b2'],
        selected: ['gpx-1-track-4', 'gpx-1-track-5'],
    },
    {
        name: 'cut tracks into another file',
        copy: [new ListTrackItem(A, 0), new ListTrackItem(A, 1)],
        cut: true,
        select: [new ListTrackItem(B, 3)],
        after: ['A|4|5|w:a0,a1,a2', 'B|6|7|8|9|2|3|w:b0,b1,b2'],
    },
    {
        name: 'a segment onto a file becomes a new last track',
        copy: [new ListTrackSegmentItem(A, 2, 0)],
        cut: false,
        select: [new ListFileItem(B)],
        after: ['A|2|3|4|5|w:a0,a1,a2', 'B|6|7|8|9|4|w:b0,b1,b2'],
    },
    {
        name: 'a cut waypoint after another file’s waypoint 2',
        copy: [new ListWaypointItem(A, 1)],
        cut: true,
        select: [new ListWaypointItem(B, 2)],
        after: ['A|2|3|4|5|w:a0,a2', 'B|6|7|8|9|w:b0,b1,b2,a1'],
        selected: ['gpx-1-waypoint-3'],
    },
    {
        name: 'a cut track within its own file lands after the selected track',
        copy: [new ListTrackItem(A, 0)],
        cut: true,
        select: [new ListTrackItem(A, 2)],
        after: ['A|3|4|2|5|w:a0,a1,a2', BEFORE[1]],
        selected: ['gpx-0-track-2'],
    },
    {
        name: 'a copied waypoint within its own file',
        copy: [new ListWaypointItem(A, 0)],
        cut: false,
        select: [new ListWaypointItem(A, 1)],
        after: ['A|2|3|4|5|w:a0,a1,a0,a2', BEFORE[1]],
    },
    {
        name: 'cut waypoints of two files, each removed from its own file',
        copy: [new ListWaypointItem(A, 0), new ListWaypointItem(B, 1)],
        cut: true,
        select: [new ListFileItem(B)],
        after: ['A|2|3|4|5|w:a1,a2', 'B|6|7|8|9|w:b0,b2,a0,b1'],
    },
    {
        name: 'a copied file at the root',
        copy: [new ListFileItem(B)],
        cut: false,
        select: [],
        after: [...BEFORE, BEFORE[1]],
        selected: ['gpx-2'],
    },
    {
        name: 'a cut file at the root moves to the end under a new id',
        copy: [new ListFileItem(A)],
        cut: true,
        select: [],
        after: [BEFORE[1], BEFORE[0]],
        selected: ['gpx-2'],
    },
    {
        name: 'a named track at the root becomes a file named like it',
        copy: [new ListTrackItem(A, 1)],
        cut: false,
        select: [],
        after: [...BEFORE, 'ta1|3'],
    },
    {
        name: 'cut waypoints at the root are kept in one new file',
        copy: [new ListWaypointItem(A, 0), new ListWaypointItem(A, 2)],
        cut: true,
        select: [],
        after: ['A|2|3|4|5|w:a1', BEFORE[1], 'New file 1||w:a0,a2'],
    },
    {
        name: 'a cut waypoint group at the root is kept in a new file',
        copy: [new ListWaypointsItem(B)],
        cut: true,
        select: [],
        after: [BEFORE[0], 'B|6|7|8|9', 'New file 1||w:b0,b1,b2'],
    },
];

describe('pasting', () => {
    it.each(pasteRows)('$name', async ({ copy, cut: isCut, select, after, selected }) => {
        await openSample();
        copied.set(copy);
        cut.set(isCut);
        selection.set(select);
        expect(await pasteSelection()).toBe(true);
        await settled();
        expect(summary()).toEqual(after);
        if (selected) expect(selectedIds()).toEqual(selected);
        expect(get(copied)).toBeUndefined();
        await fileActionManager.undo();
        await settled();
        // A file brought back by the undo comes last in the file order.
        expect(summary().sort()).toEqual([...BEFORE].sort());
    });

    it('does nothing and keeps the clipboard when an item has no place at the target', async () => {
        await openSample();
        copied.set([new ListTrackItem(A, 0)]);
        cut.set(true);
        selection.set([new ListWaypointItem(B, 0)]);
        expect(await pasteSelection()).toBe(false);
        await settled();
        expect(summary()).toEqual(BEFORE);
        expect(get(copied)).toHaveLength(1);
    });
});

interface MoveRow {
    name: string;
    from: [ListItem, ListItem[]];
    to: [ListItem, ListItem[]];
    remove: boolean;
    after: string[];
}

const moveRows: MoveRow[] = [
    {
        name: 'a track dragged onto the file list becomes a file',
        from: [new ListFileItem(A), [new ListTrackItem(A, 2)]],
        to: [new ListRootItem(), [new ListFileItem('gpx-2')]],
        remove: true,
        after: ['A|2|3|5|w:a0,a1,a2', BEFORE[1], 'New file 1|4'],
    },
    {
        name: 'a segment dragged onto another file becomes a track',
        from: [new ListTrackItem(A, 3), [new ListTrackSegmentItem(A, 3, 0)]],
        to: [new ListFileItem(B), [new ListTrackItem(B, 1)]],
        remove: true,
        after: ['A|2|3|4||w:a0,a1,a2', 'B|6|5|7|8|9|w:b0,b1,b2'],
    },
    {
        name: 'files copied at the root',
        from: [new ListRootItem(), [new ListFileItem(A)]],
        to: [new ListRootItem(), [new ListFileItem('gpx-5')]],
        remove: false,
        after: [...BEFORE, BEFORE[0]],
    },
    {
        name: 'a waypoint moved down within its file',
        from: [new ListWaypointsItem(A), [new ListWaypointItem(A, 0)]],
        to: [new ListWaypointsItem(A), [new ListWaypointItem(A, 3)]],
        remove: true,
        after: ['A|2|3|4|5|w:a1,a2,a0', BEFORE[1]],
    },
    {
        name: 'tracks moved up within their file',
        from: [new ListFileItem(B), [new ListTrackItem(B, 2), new ListTrackItem(B, 3)]],
        to: [new ListFileItem(B), [new ListTrackItem(B, 0), new ListTrackItem(B, 1)]],
        remove: true,
        after: [BEFORE[0], 'B|8|9|6|7|w:b0,b1,b2'],
    },
];

describe('moving', () => {
    it('gives up a move whose part has no place, removing nothing', async () => {
        await openSample();
        expect(
            await moveItems(
                new ListFileItem(A),
                new ListFileItem(B),
                [new ListTrackItem(A, 0)],
                [new ListWaypointItem(B, 0)],
            ),
        ).toBe(false);
        await settled();
        expect(summary()).toEqual(BEFORE);
        expect(await fileActions.deleteWaypoint(B, 0)).toBe(true);
    });

    it.each(moveRows)('$name', async ({ from, to, remove, after }) => {
        await openSample();
        await moveItems(from[0], to[0], from[1], to[1], remove);
        await settled();
        expect(summary()).toEqual(after);
        await fileActionManager.undo();
        await settled();
        expect(summary()).toEqual(BEFORE);
    });
});
