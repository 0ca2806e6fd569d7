import { ListFileItem, ListRootItem, ListTrackItem, ListWaypointsItem, type ListItem } from 'gpx';
import { describe, expect, it } from 'vitest';
import { canDrop, placeNewFiles, planMove, type ListSide } from './drop';

const root: ListSide = { item: new ListRootItem(), waypointRoot: false };
const tracksOf = (id: string): ListSide => ({ item: new ListFileItem(id), waypointRoot: false });
const groupOf = (id: string): ListSide => ({ item: new ListFileItem(id), waypointRoot: true });
const pointsOf = (id: string): ListSide => ({ item: new ListWaypointsItem(id), waypointRoot: false });
const segmentsOf = (id: string, t: number): ListSide => ({ item: new ListTrackItem(id, t), waypointRoot: false });
const ids = (items: ListItem[]) => items.map((item) => item.getFullId());

describe('drops between lists', () => {
    it.each([
        ['files → files', root, root, true],
        ['files → tracks', root, tracksOf('gpx-1'), false],
        ['tracks → files', tracksOf('gpx-0'), root, true],
        ['tracks → tracks', tracksOf('gpx-0'), tracksOf('gpx-1'), true],
        ['tracks → segments', tracksOf('gpx-0'), segmentsOf('gpx-1', 0), false],
        ['segments → files', segmentsOf('gpx-0', 0), root, true],
        ['segments → tracks', segmentsOf('gpx-0', 0), tracksOf('gpx-1'), true],
        ['segments → segments', segmentsOf('gpx-0', 0), segmentsOf('gpx-1', 0), true],
        ['segments → points', segmentsOf('gpx-0', 0), pointsOf('gpx-1'), false],
        ['segments → group', segmentsOf('gpx-0', 0), groupOf('gpx-1'), false],
        ['group → group', groupOf('gpx-0'), groupOf('gpx-1'), true],
        ['group → files', groupOf('gpx-0'), root, false],
        ['point → group', pointsOf('gpx-0'), groupOf('gpx-1'), true],
        ['point → points', pointsOf('gpx-0'), pointsOf('gpx-1'), true],
        ['point → tracks', pointsOf('gpx-0'), tracksOf('gpx-1'), false],
    ])('%s: allowed %s', (_name, source, target, allowed) => {
        expect(canDrop(source, target)).toBe(allowed);
    });

    it('moves two segments in ascending order to consecutive places of another track', () => {
        const plan = planMove(
            { source: segmentsOf('gpx-0', 0), target: segmentsOf('gpx-0', 1), oldIndices: [2, 0], newIndices: [2, 1] },
            () => [],
        )!;
        expect(ids(plan.fromItems)).toEqual(['gpx-0-track-0--0', 'gpx-0-track-0--2']);
        expect(ids(plan.toItems)).toEqual(['gpx-0-track-1--1', 'gpx-0-track-1--2']);
    });

    it('turns final positions within one list into positions before the removal', () => {
        // Tracks A B C, A dragged to the end: it goes after C.
        const plan = planMove(
            { source: tracksOf('gpx-0'), target: tracksOf('gpx-0'), oldIndices: [0], newIndices: [2] },
            () => [],
        )!;
        expect(ids(plan.toItems)).toEqual(['gpx-0-track-3']);
    });

    it('makes a track dropped into the files list a new file at the drop position', () => {
        const plan = planMove({ source: tracksOf('gpx-0'), target: root, oldIndices: [1], newIndices: [0] }, (count) =>
            ['gpx-7'].slice(0, count),
        )!;
        expect(ids(plan.fromItems)).toEqual(['gpx-0-track-1']);
        expect(ids(plan.toItems)).toEqual(['gpx-7']);
        expect(plan.newFiles).toEqual({ ids: ['gpx-7'], positions: [0] });
    });

    it('moves a whole waypoint group onto another group, and a single point into a group list', () => {
        const group = planMove(
            { source: groupOf('gpx-0'), target: groupOf('gpx-1'), oldIndices: [0], newIndices: [0] },
            () => [],
        )!;
        expect(ids(group.fromItems)).toEqual(['gpx-0-waypoints']);
        expect(ids(group.toItems)).toEqual(['gpx-1-waypoints']);
        const point = planMove(
            { source: pointsOf('gpx-0'), target: groupOf('gpx-1'), oldIndices: [3], newIndices: [0] },
            () => [],
        )!;
        expect(ids(point.fromItems)).toEqual(['gpx-0-waypoint-3']);
        expect(ids(point.toItems)).toEqual(['gpx-1-waypoint-0']);
    });

    it('plans nothing for refused drops and for file reordering', () => {
        expect(planMove({ source: root, target: root, oldIndices: [0], newIndices: [1] }, () => [])).toBeUndefined();
        expect(
            planMove(
                { source: pointsOf('gpx-0'), target: tracksOf('gpx-1'), oldIndices: [0], newIndices: [0] },
                () => [],
            ),
        ).toBeUndefined();
    });

    it('places new files in the file order without losing any', () => {
        expect(placeNewFiles(['gpx-0', 'gpx-1', 'gpx-7'], ['gpx-7'], [1])).toEqual(['gpx-0', 'gpx-7', 'gpx-1']);
        expect(placeNewFiles(['gpx-0', 'gpx-7'], ['gpx-7'], [9])).toEqual(['gpx-0', 'gpx-7']);
    });
});
