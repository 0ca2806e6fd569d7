import { describe, expect, it } from 'vitest';
import {
    ListFileItem,
    ListLevel,
    ListRootItem,
    ListTrackItem,
    ListTrackSegmentItem,
    ListWaypointItem,
    ListWaypointsItem,
    sortItems,
    type ListItem,
} from '../src';

const { ROOT, FILE, TRACK, SEGMENT, WAYPOINTS, WAYPOINT } = ListLevel;
const levels = [ROOT, FILE, TRACK, SEGMENT, WAYPOINTS, WAYPOINT];

describe('item ids', () => {
    it.each<[ListItem, string | number, string, (string | number | undefined)[], string, string]>([
        // item, getId, getFullId, getIdAtLevel for ROOT..WAYPOINT, getFileId, parent's full id
        [
            new ListRootItem(),
            'root',
            'root',
            [undefined, undefined, undefined, undefined, undefined, undefined],
            '',
            'root',
        ],
        [
            new ListFileItem('gpx-3'),
            'gpx-3',
            'gpx-3',
            ['gpx-3', undefined, undefined, undefined, undefined, undefined],
            'gpx-3',
            'root',
        ],
        [
            new ListTrackItem('gpx-0', 1),
            1,
            'gpx-0-track-1',
            ['gpx-0', 1, undefined, undefined, undefined, undefined],
            'gpx-0',
            'gpx-0',
        ],
        [
            new ListTrackSegmentItem('gpx-0', 1, 0),
            0,
            'gpx-0-track-1--0',
            ['gpx-0', 1, 0, undefined, undefined, undefined],
            'gpx-0',
            'gpx-0-track-1',
        ],
        [
            new ListWaypointsItem('gpx-3'),
            'waypoints',
            'gpx-3-waypoints',
            ['gpx-3', 'waypoints', undefined, undefined, undefined, undefined],
            'gpx-3',
            'gpx-3',
        ],
        [
            new ListWaypointItem('gpx-3', 12),
            12,
            'gpx-3-waypoint-12',
            ['gpx-3', 'waypoints', undefined, undefined, 12, undefined],
            'gpx-3',
            'gpx-3-waypoints',
        ],
    ])('%o', (item, id, fullId, atLevels, fileId, parentId) => {
        expect(item.getId()).toBe(id);
        expect(item.getFullId()).toBe(fullId);
        expect(levels.map((level) => item.getIdAtLevel(level))).toEqual(atLevels);
        expect(item.getFileId()).toBe(fileId);
        expect(item.getParent().getFullId()).toBe(parentId);
    });

    it.each<[ListItem, string | number, string]>([
        [new ListRootItem(), 'gpx-3', 'gpx-3'],
        [new ListFileItem('gpx-3'), 'waypoints', 'gpx-3-waypoints'],
        [new ListFileItem('gpx-3'), 2, 'gpx-3-track-2'],
        [new ListTrackItem('gpx-0', 1), 0, 'gpx-0-track-1--0'],
        [new ListWaypointsItem('gpx-3'), 2, 'gpx-3-waypoint-2'],
        [new ListTrackSegmentItem('gpx-0', 1, 0), 5, 'gpx-0-track-1--0'],
        [new ListWaypointItem('gpx-3', 2), 5, 'gpx-3-waypoint-2'],
    ])('%o extended by %o is %s', (item, id, fullId) => {
        expect(item.extend(id).getFullId()).toBe(fullId);
    });

    it('extends a file item to a waypoint and back up', () => {
        const waypoint = new ListFileItem('gpx-3').extend('waypoints').extend(2);
        expect(waypoint).toBeInstanceOf(ListWaypointItem);
        expect(waypoint.getFullId()).toBe('gpx-3-waypoint-2');
        expect(waypoint.getParent().getFullId()).toBe('gpx-3-waypoints');
    });
});

describe('sortItems', () => {
    const names = (items: ListItem[]) => items.map((item) => item.getFullId());
    it.each<[string, ListItem[], boolean, string[]]>([
        [
            'segments by segment index only',
            [new ListTrackSegmentItem('f', 1, 0), new ListTrackSegmentItem('f', 0, 2)],
            false,
            ['f-track-1--0', 'f-track-0--2'],
        ],
        [
            'reversed as a whole',
            [new ListTrackSegmentItem('f', 1, 0), new ListTrackSegmentItem('f', 0, 2)],
            true,
            ['f-track-0--2', 'f-track-1--0'],
        ],
        [
            'tracks before the waypoint group',
            [new ListWaypointsItem('f'), new ListTrackItem('f', 4)],
            false,
            ['f-track-4', 'f-waypoints'],
        ],
        [
            'tracks and waypoints by index, files keeping their order',
            [
                new ListWaypointItem('f', 3),
                new ListFileItem('b'),
                new ListTrackItem('g', 2),
                new ListWaypointItem('f', 1),
                new ListFileItem('a'),
                new ListTrackItem('f', 0),
            ],
            false,
            ['b', 'a', 'f-track-0', 'g-track-2', 'f-waypoint-1', 'f-waypoint-3'],
        ],
    ])('%s', (_, items, reverse, expected) => {
        const sorted = sortItems(items, reverse);
        expect(sorted).toBe(items);
        expect(names(items)).toEqual(expected);
    });
});
