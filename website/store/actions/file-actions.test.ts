import '../test/helpers';
import {
    coordinatesOf,
    ListFileItem,
    ListTrackItem,
    ListTrackSegmentItem,
    ListWaypointItem,
    ListWaypointsItem,
    type ListItem,
} from 'gpx';
import { afterEach, describe, expect, it } from 'vitest';
import { fileActionManager } from '../history/file-action-manager';
import { provideElevationLookup } from '../ports/terrain';
import { selection } from '../selection/selection';
import { freshDatabase } from '../test/helpers';
import { openProgramStore, type ProgramStore } from '../test/store-fixture';
import { fileActions } from './file-actions';
import { SplitType } from './split-type';
import { documentOf, settled, summary } from './test/documents';

let store: ProgramStore | undefined;

afterEach(async () => {
    await store?.close();
    store = undefined;
    provideElevationLookup(undefined);
});

/** Three open files: A (three tracks, two waypoints), B (one track, one waypoint), C (one track of three segments). */
async function openSample(): Promise<void> {
    store = await openProgramStore(freshDatabase(), [
        documentOf(
            'gpx-0',
            'A',
            [{ name: 'ta', segments: [3, 3] }, { segments: [4] }, { segments: [2] }],
            ['a1', 'a2'],
            1,
        ),
        documentOf('gpx-1', 'B', [{ segments: [5] }], ['b1'], 2),
        documentOf('gpx-2', 'C', [{ name: 'tc', segments: [2, 2, 2] }], [], 3),
    ]);
    await settled();
}

const BEFORE = ['A|3+3|4|2|w:a1,a2', 'B|5|w:b1', 'C|2+2+2'];

/** The stored undo position. */
const position = async () => (await store!.db.settings.get('patchIndex')) as number;
const file = (id: string) => fileActionManager.documents.get(id)!;
const unnamed = (name: string) => {
    const document = documentOf('x', name, [{ segments: [1] }]);
    document.id = undefined;
    return document;
};
/** Terrain whose elevation is 1000 × the latitude. */
const latitudeTerrain = () =>
    provideElevationLookup(async (points) => points.map((point) => Math.round(coordinatesOf(point).lat * 1000)));

interface Row {
    member: string;
    selected: ListItem[];
    run: () => unknown;
    after: string[];
    check?: () => void;
}

const rows: Row[] = [
    { member: 'add', selected: [], run: () => fileActions.add(unnamed('D')), after: [...BEFORE, 'D|1'] },
    {
        member: 'addMultiple',
        selected: [],
        run: () => fileActions.addMultiple([unnamed('D'), unnamed('E')]),
        after: [...BEFORE, 'D|1', 'E|1'],
        check: () =>
            expect([...fileActionManager.documents.keys()].sort()).toEqual([
                'gpx-0',
                'gpx-1',
                'gpx-2',
                'gpx-3',
                'gpx-4',
            ]),
    },
    {
        member: 'duplicateSelection',
        selected: [new ListTrackItem('gpx-0', 0), new ListTrackItem('gpx-0', 2), new ListFileItem('gpx-1')],
        run: () => fileActions.duplicateSelection(),
        after: ['A|3+3|3+3|4|2|2|w:a1,a2', 'B|5|w:b1', 'C|2+2+2', 'B|5|w:b1'],
    },
    {
        member: 'addNewTrack',
        selected: [],
        run: () => fileActions.addNewTrack('gpx-2'),
        after: ['A|3+3|4|2|w:a1,a2', 'B|5|w:b1', 'C|2+2+2|0'],
    },
    {
        member: 'addNewSegment',
        selected: [],
        run: () => fileActions.addNewSegment('gpx-1', 0),
        after: ['A|3+3|4|2|w:a1,a2', 'B|5+0|w:b1', 'C|2+2+2'],
    },
    {
        member: 'reverseSelection',
        selected: [new ListFileItem('gpx-0')],
        run: () => fileActions.reverseSelection(),
        after: ['A|2|4|3+3|w:a1,a2', 'B|5|w:b1', 'C|2+2+2'],
        check: () => expect(file('gpx-0').trk[0].trkseg[0].trkpt.map((point) => point.ele)).toEqual([1201, 1200]),
    },
    {
        member: 'createRoundTripForSelection',
        selected: [new ListTrackSegmentItem('gpx-2', 0, 1)],
        run: () => fileActions.createRoundTripForSelection(),
        after: ['A|3+3|4|2|w:a1,a2', 'B|5|w:b1', 'C|2+4+2'],
    },
    {
        member: 'mergeSelection',
        selected: [new ListFileItem('gpx-0'), new ListFileItem('gpx-1'), new ListFileItem('gpx-2')],
        run: () => fileActions.mergeSelection(false, false),
        after: ['A|3+3|4|2|5|2+2+2|w:a1,a2,b1'],
    },
    {
        member: 'cropSelection',
        selected: [new ListFileItem('gpx-1')],
        run: () => fileActions.cropSelection(1, 3),
        after: ['A|3+3|4|2|w:a1,a2', 'B|3|w:b1', 'C|2+2+2'],
    },
    {
        member: 'extractSelection',
        selected: [new ListFileItem('gpx-2')],
        run: () => fileActions.extractSelection(),
        after: ['A|3+3|4|2|w:a1,a2', 'B|5|w:b1', 'tc (1)|2', 'tc (2)|2', 'tc (3)|2'],
    },
    {
        member: 'split',
        selected: [],
        run: () => fileActions.split(SplitType.FILES, 'gpx-1', 0, 0, { lat: 0, lon: 0 }, 2),
        after: ['A|3+3|4|2|w:a1,a2', 'B|3|w:b1', 'C|2+2+2', 'B|3|w:b1'],
    },
    {
        member: 'cleanSelection',
        selected: [new ListWaypointsItem('gpx-0')],
        run: () =>
            fileActions.cleanSelection(
                [
                    { lat: 45.9, lon: 5.9 },
                    { lat: 46.05, lon: 6.05 },
                ],
                true,
                true,
                true,
            ),
        after: ['A|3+3|4|2|w:a2', 'B|5|w:b1', 'C|2+2+2'],
    },
    {
        member: 'reduce',
        selected: [],
        run: () => {
            const segment = file('gpx-0').trk[0].trkseg[0];
            return fileActions.reduce(
                new Map([[new ListTrackSegmentItem('gpx-0', 0, 0), [segment.trkpt[0], segment.trkpt[2]]]]),
            );
        },
        after: ['A|2+3|4|2|w:a1,a2', 'B|5|w:b1', 'C|2+2+2'],
    },
    {
        member: 'addOrUpdateWaypoint (new)',
        selected: [new ListTrackItem('gpx-1', 0)],
        run: () => fileActions.addOrUpdateWaypoint({ attributes: { lat: 47.5, lon: 6 }, name: 'new' }),
        after: ['A|3+3|4|2|w:a1,a2', 'B|5|w:b1,new', 'C|2+2+2'],
        check: () => expect(file('gpx-1').wpt[1].ele).toBe(47500),
    },
    {
        member: 'addOrUpdateWaypoint (update)',
        selected: [],
        run: () =>
            fileActions.addOrUpdateWaypoint(
                { attributes: { lat: 46.5, lon: 6.5 }, name: 'renamed', desc: 'd' },
                new ListWaypointItem('gpx-0', 1),
            ),
        after: ['A|3+3|4|2|w:a1,renamed', 'B|5|w:b1', 'C|2+2+2'],
        check: () =>
            expect(file('gpx-0').wpt[1]).toMatchObject({ attributes: { lat: 46.5, lon: 6.5 }, desc: 'd', ele: 46500 }),
    },
    {
        member: 'deleteWaypoint',
        selected: [],
        run: () => fileActions.deleteWaypoint('gpx-0', 0),
        after: ['A|3+3|4|2|w:a2', 'B|5|w:b1', 'C|2+2+2'],
    },
    {
        member: 'setStyleToSelection',
        selected: [new ListTrackItem('gpx-0', 1)],
        run: () => fileActions.setStyleToSelection({ 'gpx_style:color': '#ff0000' }),
        after: BEFORE,
        check: () => {
            expect(file('gpx-0').trk.map((track) => track.getStyle()?.['gpx_style:color'])).toEqual([
                undefined,
                '#ff0000',
                undefined,
            ]);
        },
    },
    {
        member: 'setHiddenToSelection',
        selected: [new ListWaypointsItem('gpx-0'), new ListTrackSegmentItem('gpx-2', 0, 2)],
        run: () => fileActions.setHiddenToSelection(true),
        after: BEFORE,
        check: () => {
            expect(file('gpx-0').wpt.map((waypoint) => waypoint.hidden)).toEqual([true, true]);
            expect(file('gpx-2').trk[0].trkseg.map((segment) => segment.hidden)).toEqual([false, false, true]);
        },
    },
    {
        member: 'deleteSelection',
        selected: [
            new ListTrackItem('gpx-0', 0),
            new ListTrackItem('gpx-0', 2),
            new ListWaypointItem('gpx-1', 0),
            new ListFileItem('gpx-2'),
        ],
        run: () => fileActions.deleteSelection(),
        after: ['A|4|w:a1,a2', 'B|5'],
    },
    {
        member: 'addElevationToSelection',
        selected: [new ListTrackItem('gpx-0', 0), new ListTrackItem('gpx-0', 1)],
        run: () => fileActions.addElevationToSelection(),
        after: BEFORE,
        check: () => {
            for (const track of file('gpx-0').trk.slice(0, 2)) {
                for (const point of track.trkseg.flatMap((segment) => segment.trkpt)) {
                    expect(point.ele).toBe(Math.round(point.attributes.lat * 1000));
                }
            }
            expect(file('gpx-0').trk[2].trkseg[0].trkpt[0].ele).toBe(1200);
        },
    },
    {
        member: 'deleteSelectedFiles',
        selected: [new ListTrackItem('gpx-1', 0), new ListWaypointItem('gpx-2', 0)],
        run: () => fileActions.deleteSelectedFiles(),
        after: ['A|3+3|4|2|w:a1,a2'],
    },
    { member: 'deleteAllFiles', selected: [], run: () => fileActions.deleteAllFiles(), after: [] },
];

describe('each file action is one undo step', () => {
    it.each(rows)('$member', async ({ selected, run, after, check }) => {
        await openSample();
        latitudeTerrain();
        selection.set(selected);
        const step = await position();
        expect(summary()).toEqual(BEFORE);
        await run();
        await settled();
        expect(summary()).toEqual(after);
        check?.();
        expect(await position()).toBe(step + 1);
        await fileActionManager.undo();
        await settled();
        expect(summary()).toEqual(BEFORE);
        expect(file('gpx-0').toGPXFileType()).toEqual(
            documentOf(
                'gpx-0',
                'A',
                [{ name: 'ta', segments: [3, 3] }, { segments: [4] }, { segments: [2] }],
                ['a1', 'a2'],
                1,
            ).toGPXFileType(),
        );
    });
});
