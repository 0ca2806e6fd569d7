import { featureFilter } from '@maplibre/maplibre-gl-style-spec';
import {
    ListFileItem,
    ListTrackItem,
    ListTrackSegmentItem,
    ListWaypointItem,
    ListWaypointsItem,
    ListRootItem,
    TrackPoint,
    GPXStatisticsGroup,
    TrackSegment,
} from 'gpx';
import { freeze, produce } from 'immer';
import { describe, expect, it } from 'vitest';
import { documentOf } from '../../store/actions/test/documents';
import { SelectionTree } from '../../store/selection/selection-tree';
import { everySelectedHidden } from './all-hidden';
import {
    wholeDrawnLines,
    lineFeatures,
    lineProperties,
    lineChanges,
    linePropertyChanges,
    visibleSegmentsFilter,
    visibleWaypointsFilter,
    waypointFeatures,
    waypointSymbolKeys,
} from './features';
import { startEndFeatures } from './start-end-markers';

const defaults = { color: '#e8590c', opacity: 0.7, width: 4 };
const selecting = (...items: Parameters<SelectionTree['set']>[0][]) => {
    const tree = new SelectionTree(new ListRootItem());
    for (const item of items) tree.set(item, true);
    return tree;
};
const sample = () => {
    const file = documentOf('f', 'F', [{ segments: [3, 2] }, { segments: [2] }], ['w0', 'w1', 'w2']);
    file.trk[1].setStyle({ 'gpx_style:color': '00ff00', 'gpx_style:width': 7 }, false);
    return file;
};
const shows = (filter: ReturnType<typeof visibleSegmentsFilter>, properties: Record<string, unknown>) =>
    featureFilter(filter, 'layers[0].filter').filter({ zoom: 10 }, { type: 2, properties, geometry: [] } as never);

describe('line features', () => {
    it('one per segment with its indices, the file colour and the defaults where the track sets none', () => {
        const features = lineFeatures('f', sample(), defaults, selecting()).features.map((f) => f.properties);
        expect(features).toEqual([
            expect.objectContaining({
                trackSegmentId: '0-0',
                trackIndex: 0,
                segmentIndex: 0,
                color: '#e8590c',
                width: 4,
                opacity: 0.7,
            }),
            expect.objectContaining({ trackSegmentId: '0-1', trackIndex: 0, segmentIndex: 1 }),
            expect.objectContaining({ trackSegmentId: '1-0', color: '#00ff00', width: 7, opacity: 0.7 }),
        ]);
    });

    it.each([
        ['the segment', [new ListTrackSegmentItem('f', 0, 1)], [4, 6, 7]],
        ['its track', [new ListTrackItem('f', 1)], [4, 4, 9]],
        ['the file', [new ListFileItem('f')], [6, 6, 9]],
        ['one waypoint', [new ListWaypointItem('f', 1)], [6, 6, 9]],
        ['another file', [new ListFileItem('g')], [4, 4, 7]],
    ])('selecting %s widens the right lines', (_, items, widths) => {
        const features = lineFeatures('f', sample(), defaults, selecting(...items)).features;
        expect(features.map((f) => f.properties.width)).toEqual(widths);
        if (widths[0] === 6) expect(features[0].properties.opacity).toBeCloseTo(0.8);
    });

    it('opacity raised by selection stays at most 1', () => {
        const features = lineFeatures(
            'f',
            sample(),
            { ...defaults, opacity: 0.95 },
            selecting(new ListFileItem('f')),
        ).features;
        expect(features[0].properties.opacity).toBe(1);
    });

    it('numbers the lines by position, and a selection change is a partial update of the widths alone', () => {
        const file = sample();
        const drawn = lineFeatures('f', file, defaults, selecting());
        expect(drawn.features.map((f) => f.id)).toEqual([0, 1, 2]);
        expect(drawn.features[1].geometry.coordinates).toEqual(
            file.trk[0].trkseg[1].trkpt.map((p) => [p.getLongitude(), p.getLatitude()]),
        );
        const before = drawn.features.map((f) => f.properties);
        const after = lineProperties('f', file, defaults, selecting(new ListTrackItem('f', 1)));
        expect(linePropertyChanges(before, after)).toEqual([
            {
                id: 2,
                addOrUpdateProperties: [
                    { key: 'width', value: 9 },
                    { key: 'opacity', value: expect.closeTo(0.8) },
                ],
            },
        ]);
        expect(linePropertyChanges(after, after)).toEqual([]);
    });

    it("a change of one segment sends only that segment's geometry; a segment added or removed sends the whole data", () => {
        const file = freeze(sample(), true);
        const drawn = wholeDrawnLines(file, lineProperties('f', file, defaults, selecting()));
        const cropped = produce(file, (draft) => draft.crop(0, 0, [0], [1]));
        const changes = lineChanges(drawn, cropped, drawn.properties)!;
        expect(changes.update.map((change) => change.id)).toEqual([1]);
        expect(changes.update[0].newGeometry).toEqual({
            type: 'LineString',
            coordinates: cropped.trk[0].trkseg[1].trkpt.map((p) => [p.getLongitude(), p.getLatitude()]),
        });
        expect(changes.update[0].addOrUpdateProperties).toBeUndefined();
        expect(changes.drawn.lists[1]).toBe(cropped.trk[0].trkseg[1].trkpt);

        // A rename changes no line; a selection of the changed segment's track adds its widths to the same change.
        const renamed = produce(file, (draft) => void (draft.metadata.name = 'G'));
        expect(lineChanges(drawn, renamed, drawn.properties)!.update).toEqual([]);
        const selected = lineProperties('f', cropped, defaults, selecting(new ListTrackItem('f', 0)));
        expect(
            lineChanges(drawn, cropped, selected)!.update.map((change) => [
                change.id,
                change.newGeometry !== undefined,
            ]),
        ).toEqual([
            [0, false],
            [1, true],
        ]);

        const fewer = produce(file, (draft) => void draft.trk[1].trkseg.splice(0, 1));
        expect(lineChanges(drawn, fewer, lineProperties('f', fewer, defaults, selecting()))).toBeUndefined();
    });

    it('a reversed segment keeps its drawn line unless arrows show its direction', () => {
        const file = freeze(sample(), true);
        const drawn = wholeDrawnLines(file, lineProperties('f', file, defaults, selecting()));
        const reversed = produce(file, (draft) => draft.reverseTrackSegment(0, 1));
        const twice = produce(reversed, (draft) => draft.reverseTrackSegment(0, 1));
        const sent = (from: typeof drawn, to: typeof file, oriented: boolean, level?: number) =>
            lineChanges(from, to, from.properties, level, oriented)!.update.map((change) => change.id);
        const cases: [string, typeof drawn, typeof file, boolean, number[]][] = [
            ['reversed', drawn, reversed, false, []],
            ['reversed twice', drawn, twice, false, []],
            ['back to the drawn points (an undo)', wholeDrawnLines(reversed, drawn.properties), file, false, []],
            ['reversed, with arrows', drawn, reversed, true, [1]],
            ['reversed twice, with arrows', drawn, twice, true, [1]],
        ];
        for (const [name, from, to, oriented, ids] of cases) expect(sent(from, to, oriented), name).toEqual(ids);

        // The line kept is the one drawn: arrows turned on later send the reversed geometry.
        const kept = lineChanges(drawn, reversed, drawn.properties)!.drawn;
        expect(kept.lists[1]).toBe(file.trk[0].trkseg[1].trkpt);
        expect(sent(kept, reversed, true)).toEqual([1]);
        // A new detail level sends every line, made from the version's own points.
        const zoomed = lineChanges(kept, reversed, drawn.properties, 10)!;
        expect(zoomed.update.map((change) => change.id)).toEqual([0, 1, 2]);
        expect(zoomed.drawn.lists[1]).toBe(reversed.trk[0].trkseg[1].trkpt);
    });

    it('no file: no lines', () => {
        expect(lineFeatures('f', undefined, defaults, selecting()).features).toEqual([]);
    });

    it('hidden segments and waypoints are filtered out, the others keep their ids', () => {
        const file = sample();
        file.setHidden(true, [0], [0]);
        file.setHiddenWaypoints(true, [1]);
        const segments = visibleSegmentsFilter(file);
        expect(['0-0', '0-1', '1-0'].map((id) => shows(segments, { trackSegmentId: id }))).toEqual([false, true, true]);
        const waypoints = visibleWaypointsFilter(file);
        expect([0, 1, 2].map((index) => shows(waypoints, { waypointIndex: index }))).toEqual([true, false, true]);
    });
});

describe('waypoint features', () => {
    it('carry their index, file and pin image name', () => {
        const file = sample();
        file.wpt[0].sym = 'Summit';
        file.wpt[1].sym = 'summit';
        const features = waypointFeatures('f', file, '#0d9488').features;
        expect(features.map((f) => f.properties)).toEqual([
            { fileId: 'f', waypointIndex: 0, icon: 'waypoint-summit-#0d9488' },
            { fileId: 'f', waypointIndex: 1, icon: 'waypoint-default-#0d9488' },
            { fileId: 'f', waypointIndex: 2, icon: 'waypoint-default-#0d9488' },
        ]);
        expect(features[2].geometry.coordinates).toEqual([file.wpt[2].getLongitude(), file.wpt[2].getLatitude()]);
        expect(waypointSymbolKeys(file)).toEqual(['summit', undefined]);
    });
});

describe('every selected item hidden', () => {
    const files = () => {
        const file = sample();
        file.setHidden(true, [1]);
        file.setHiddenWaypoints(true, [0]);
        return new Map([['f', file]]);
    };
    it.each([
        ['nothing selected', [], true],
        ['a hidden track', [new ListTrackItem('f', 1)], true],
        ['a shown track', [new ListTrackItem('f', 0)], false],
        [
            'a hidden and a shown segment',
            [new ListTrackSegmentItem('f', 1, 0), new ListTrackSegmentItem('f', 0, 0)],
            false,
        ],
        ['a hidden waypoint', [new ListWaypointItem('f', 0)], true],
        ['a shown waypoint', [new ListWaypointItem('f', 1)], false],
        ['the partly shown waypoints', [new ListWaypointsItem('f')], false],
        ['a track the file lacks', [new ListTrackItem('f', 9)], false],
        ['a waypoint the file lacks', [new ListWaypointItem('f', 9)], true],
        ['the partly shown file', [new ListFileItem('f')], false],
    ])('%s: %s', (_, items, expected) => {
        const map = files();
        expect(everySelectedHidden(items, (id) => map.get(id))).toBe(expected);
    });
});

describe('start and end markers', () => {
    const statistics = () => {
        const group = new GPXStatisticsGroup<TrackPoint>();
        const points = [0, 1, 2, 3].map((i) => new TrackPoint({ attributes: { lat: i, lon: 0 } }));
        group.add(new TrackSegment({ trkpt: points }).getStatistics());
        return group;
    };
    const at = (collection: ReturnType<typeof startEndFeatures>) =>
        collection.features.map((f) => `${f.properties.icon}@${f.geometry.coordinates[1]}`);

    it.each([
        ['the whole selection', undefined, null, false, ['start-marker@0', 'end-marker@3']],
        ['a chosen range', [1, 2], null, false, ['start-marker@1', 'end-marker@2']],
        [
            'while drawing a route only the hovered point',
            undefined,
            new TrackPoint({ attributes: { lat: 9, lon: 0 } }),
            true,
            ['hover-marker@9'],
        ],
    ] as const)('%s', (_, range, hovered, routing, expected) => {
        expect(at(startEndFeatures(statistics(), range as [number, number] | undefined, hovered, routing))).toEqual(
            expected,
        );
    });

    it('nothing selected: no markers', () => {
        expect(startEndFeatures(new GPXStatisticsGroup(), undefined, null, false).features).toEqual([]);
    });
});
