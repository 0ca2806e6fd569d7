import '../test/helpers';
import {
    GPXFile,
    ListFileItem,
    ListLevel,
    ListRootItem,
    ListTrackItem,
    ListTrackSegmentItem,
    ListWaypointItem,
    ListWaypointsItem,
    Track,
    TrackSegment,
    type ListItem,
} from 'gpx';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { get } from 'svelte/store';
import { fileStateCollection } from '../files/collection';
import { fileActionManager } from '../history/file-action-manager';
import { appSettings } from '../settings/app-settings';
import { freshDatabase, until } from '../test/helpers';
import { openProgramStore, sampleFile, type ProgramStore } from '../test/store-fixture';
import { applyToOrderedItemsFromFile } from './ordered-items';
import { copied, cut, selection } from './selection';
import { SelectionChangeObserver } from './selection-observer';
import { SelectionTree } from './selection-tree';
import { gpxStatistics, slicedGPXStatistics } from './statistics';

const ids = (items: ListItem[]) => items.map((item) => item.getFullId());
const selectedIds = () => ids(get(selection).getSelected());

/** A file of `tracks` tracks, each of `segments` segments of 3 points, and `waypoints` waypoints. */
function fileWith(id: string, tracks: number, segments = 1, waypoints = 0): GPXFile {
    const file = sampleFile(id, id, 3, waypoints);
    file.trk = Array.from({ length: tracks }, (_, t) => {
        const track = new Track();
        track.name = `track ${t}`;
        track.trkseg = Array.from({ length: segments }, () => sampleFile(id, id, 3).trk[0].trkseg[0].clone());
        return track;
    });
    return new GPXFile(file);
}

let store: ProgramStore | undefined;

afterEach(async () => {
    await store?.close();
    store = undefined;
    selection.set([]);
});

async function open(...files: GPXFile[]): Promise<ProgramStore> {
    store = await openProgramStore(freshDatabase(), files);
    return store;
}

describe('SelectionTree', () => {
    it('lists a node before its children, numeric keys before text keys', () => {
        const tree = new SelectionTree(new ListRootItem());
        tree.set(new ListWaypointsItem('gpx-0'), true);
        tree.set(new ListTrackItem('gpx-0', 1), true);
        tree.set(new ListFileItem('gpx-1'), true);
        tree.set(new ListTrackItem('gpx-1', 0), true);
        expect(ids(tree.getSelected())).toEqual(['gpx-0-track-1', 'gpx-0-waypoints', 'gpx-1', 'gpx-1-track-0']);
        expect(tree.size).toBe(4);
        tree.toggle(new ListFileItem('gpx-1'));
        tree.deleteChild('gpx-0');
        expect(ids(tree.getSelected())).toEqual(['gpx-1-track-0']);
        expect(tree.size).toBe(1);
    });

    it('answers for parents and children', () => {
        const tree = new SelectionTree(new ListRootItem());
        tree.set(new ListTrackItem('gpx-0', 1), true);
        tree.set(new ListWaypointItem('gpx-1', 2), true);
        expect(tree.hasAnyParent(new ListTrackSegmentItem('gpx-0', 1, 0))).toBe(true);
        expect(tree.hasAnyParent(new ListTrackItem('gpx-0', 1), false)).toBe(false);
        expect(tree.hasAnyChildren(new ListFileItem('gpx-1'))).toBe(true);
        expect(tree.hasAnyChildren(new ListFileItem('gpx-1'), true, ['waypoints'])).toBe(false);
        expect(tree.hasAnyChildren(new ListRootItem(), true, ['waypoints'])).toBe(true);
        expect(tree.has(new ListTrackItem('gpx-0', 7))).toBe(false);
        tree.clear();
        expect(tree.size).toBe(0);
        expect(tree.hasAnyChildren(new ListRootItem())).toBe(false);
    });
});

describe('walking ordered items', () => {
    it('visits files in the user order, whatever the selection order', () => {
        appSettings.fileOrder.set(['gpx-0', 'gpx-1']);
        const visited: string[] = [];
        applyToOrderedItemsFromFile([new ListFileItem('gpx-1'), new ListFileItem('gpx-0')], (fileId) =>
            visited.push(fileId),
        );
        expect(visited).toEqual(['gpx-0', 'gpx-1']);
    });

    it('walks mixed levels and tracks item by item at their own level and track, highest index first', () => {
        appSettings.fileOrder.set(['gpx-0']);
        const visits: [ListLevel, string[]][] = [];
        applyToOrderedItemsFromFile(
            [
                new ListTrackItem('gpx-0', 0),
                new ListTrackItem('gpx-0', 2),
                new ListWaypointItem('gpx-0', 1),
                new ListTrackSegmentItem('gpx-0', 1, 0),
                new ListTrackSegmentItem('gpx-0', 0, 2),
                new ListTrackSegmentItem('gpx-0', 1, 3),
            ],
            (_fileId, level, items) => visits.push([level, ids(items)]),
        );
        expect(visits).toEqual([
            [ListLevel.WAYPOINT, ['gpx-0-waypoint-1']],
            [ListLevel.SEGMENT, ['gpx-0-track-1--3', 'gpx-0-track-1--0']],
            [ListLevel.SEGMENT, ['gpx-0-track-0--2']],
            [ListLevel.TRACK, ['gpx-0-track-2', 'gpx-0-track-0']],
        ]);
    });
});

describe('the selection follows changes', () => {
    it('renumbers surviving items and drops removed ones', async () => {
        await open(fileWith('gpx-0', 3, 1, 3));
        selection.set([new ListTrackItem('gpx-0', 1), new ListTrackItem('gpx-0', 2), new ListWaypointItem('gpx-0', 2)]);
        await fileActionManager.applyToFile('gpx-0', (file) => {
            file.replaceTracks(0, 0, []);
            file.replaceTracks(0, 0, []);
            file.replaceWaypoints(0, 0, []);
        });
        expect(selectedIds()).toEqual(['gpx-0-track-0', 'gpx-0-waypoint-1']);
        await fileActionManager.whenIdle();
        expect(fileStateCollection.getFile('gpx-0')!.trk[0].name).toBe('track 2');
    });

    it('unselects the removed part; after undo and redo it points at parts that exist', async () => {
        await open(fileWith('gpx-0', 2));
        selection.set([new ListTrackItem('gpx-0', 1)]);
        await fileActionManager.applyToFile('gpx-0', (file) => file.replaceTracks(1, 1, []));
        expect(selectedIds()).toEqual([]);
        selection.set([new ListTrackItem('gpx-0', 0)]);
        await fileActionManager.undo();
        expect(selectedIds()).toEqual(['gpx-0-track-0']);
        selection.set([new ListTrackItem('gpx-0', 1)]);
        await fileActionManager.redo();
        expect(selectedIds()).toEqual([]);
    });

    it('keeps items of a changed track whose segments moved', async () => {
        await open(fileWith('gpx-0', 1, 3));
        selection.set([new ListTrackSegmentItem('gpx-0', 0, 2)]);
        await fileActionManager.applyToFile('gpx-0', (file) =>
            file.replaceTrackSegments(0, 0, -1, [new TrackSegment()]),
        );
        expect(selectedIds()).toEqual(['gpx-0-track-0--3']);
    });

    it('drops a deleted file from the selection', async () => {
        await open(fileWith('gpx-0', 1), fileWith('gpx-1', 1));
        selection.set([new ListFileItem('gpx-0'), new ListTrackItem('gpx-1', 0)]);
        await fileActionManager.applyGlobal((draft) => void draft.delete('gpx-0'));
        expect(selectedIds()).toEqual(['gpx-1-track-0']);
        expect(get(selection).getChild('gpx-0')).toBeUndefined();
    });
});

describe('selection commands', () => {
    it.each([
        ['the last file forward wraps to the first', ['gpx-2'], true, ['gpx-0']],
        ['every file selected: the file before the highest', ['gpx-0', 'gpx-1', 'gpx-2'], true, ['gpx-1']],
        ['backward from the first wraps to the last', ['gpx-0'], false, ['gpx-2']],
        ['waypoint 4 of 5 forward stays', ['gpx-0-waypoint-4'], true, ['gpx-0-waypoint-4']],
        ['waypoint 4 of 5 backward', ['gpx-0-waypoint-4'], false, ['gpx-0-waypoint-3']],
        ['track 0 forward', ['gpx-1-track-0'], true, ['gpx-1-track-1']],
    ])('updateFromKey: %s', async (_name, start, forward, expected) => {
        await open(fileWith('gpx-0', 1, 1, 5), fileWith('gpx-1', 2), fileWith('gpx-2', 1));
        const items: Record<string, ListItem> = {
            'gpx-0': new ListFileItem('gpx-0'),
            'gpx-1': new ListFileItem('gpx-1'),
            'gpx-2': new ListFileItem('gpx-2'),
            'gpx-0-waypoint-4': new ListWaypointItem('gpx-0', 4),
            'gpx-1-track-0': new ListTrackItem('gpx-1', 0),
        };
        selection.set(start.map((id) => items[id]));
        selection.updateFromKey(forward, false);
        expect(selectedIds()).toEqual(expected);
    });

    it('extends the selection with the next track', async () => {
        await open(fileWith('gpx-0', 3));
        selection.selectItem(new ListTrackItem('gpx-0', 0));
        selection.updateFromKey(true, true);
        expect(selectedIds()).toEqual(['gpx-0-track-0', 'gpx-0-track-1']);
    });

    it.each([
        [
            'a segment: all segments of its track only',
            new ListTrackSegmentItem('gpx-0', 1, 0),
            ['gpx-0-track-1--0', 'gpx-0-track-1--1'],
        ],
        ['nothing: every open file', undefined, ['gpx-0', 'gpx-1']],
        [
            'a waypoint: every waypoint of its file',
            new ListWaypointItem('gpx-0', 0),
            ['gpx-0-waypoint-0', 'gpx-0-waypoint-1'],
        ],
        ['the waypoint group: every waypoint group', new ListWaypointsItem('gpx-0'), ['gpx-0-waypoints']],
    ])('selectAll with %s', async (_name, item, expected) => {
        await open(fileWith('gpx-0', 2, 2, 2), fileWith('gpx-1', 1));
        selection.set(item ? [item] : []);
        selection.selectAll();
        // The tree keeps the order in which files were first selected, also by earlier cases.
        expect(selectedIds().sort()).toEqual(expected);
    });

    it('copies and cuts only when something is selected', () => {
        copied.set([new ListFileItem('gpx-9')]);
        expect(selection.copySelection()).toBe(false);
        expect(ids(get(copied)!)).toEqual(['gpx-9']);
        selection.set([new ListTrackItem('gpx-0', 0)]);
        selection.cutSelection();
        expect(ids(get(copied)!)).toEqual(['gpx-0-track-0']);
        expect(get(cut)).toBe(true);
        selection.resetCopied();
        expect(get(copied)).toBeUndefined();
        expect(get(cut)).toBe(false);
    });

    it('selects a file as soon as it is loaded', async () => {
        await open();
        selection.selectFileWhenLoaded('gpx-4');
        expect(selectedIds()).toEqual([]);
        await fileActionManager.applyGlobal((draft) => void draft.set('gpx-4', sampleFile('gpx-4', 'late')));
        await until(() => selectedIds().join() === 'gpx-4', 'file selected');
    });
});

describe('selection statistics', () => {
    it('count a file selected through three waypoints once', async () => {
        await open(fileWith('gpx-0', 2, 1, 3), fileWith('gpx-1', 1));
        selection.set([0, 1, 2].map((i) => new ListWaypointItem('gpx-0', i)));
        expect(get(gpxStatistics).global.length).toBe(6);
        selection.set([new ListTrackItem('gpx-0', 1), new ListFileItem('gpx-1')]);
        expect(get(gpxStatistics).global.length).toBe(6);
        expect(get(gpxStatistics).statistics).toHaveLength(2);
    });

    it('follow changes of selected files and clear the slice', async () => {
        await open(fileWith('gpx-0', 1));
        selection.selectFile('gpx-0');
        slicedGPXStatistics.set([get(gpxStatistics).global, 0, 1]);
        await fileActionManager.applyToFile('gpx-0', (file) => file.replaceTrackPoints(0, 0, 0, 0, []));
        await fileActionManager.whenIdle();
        await until(() => get(gpxStatistics).global.length === 2, 'statistics follow the change');
        expect(get(slicedGPXStatistics)).toBeUndefined();
    });

    it('the change observer hears selected files only', async () => {
        await open(fileWith('gpx-0', 1), fileWith('gpx-1', 1));
        selection.selectFile('gpx-0');
        const heard = vi.fn();
        const observer = new SelectionChangeObserver(heard);
        heard.mockClear();
        await fileActionManager.applyToFile('gpx-1', (file) => void (file.metadata.name = 'other'));
        await fileActionManager.whenIdle();
        expect(heard).not.toHaveBeenCalled();
        await fileActionManager.applyToFile('gpx-0', (file) => void (file.metadata.name = 'mine'));
        await fileActionManager.whenIdle();
        expect(heard).toHaveBeenCalled();
        observer.destroy();
    });
});
