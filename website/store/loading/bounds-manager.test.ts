import '../test/helpers';
import { ListFileItem, ListTrackItem, ListWaypointItem, ListWaypointsItem } from 'gpx';
import { get } from 'svelte/store';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { fileStateCollection } from '../files/collection';
import { mapView, type MapView } from '../ports/map-view';
import { selection } from '../selection/selection';
import { freshDatabase, until } from '../test/helpers';
import { openProgramStore, type ProgramStore } from '../test/store-fixture';
import { documentOf, settled } from '../actions/test/documents';
import { boundsManager } from './bounds-manager';
import { loadFiles, openDocuments, type GPXSource } from './load';

let store: ProgramStore | undefined;

afterEach(async () => {
    await store?.close();
    store = undefined;
    mapView.set(undefined);
    boundsManager.reset();
});

function source(name: string, body: string): GPXSource {
    const bytes = new TextEncoder().encode(`<gpx version="1.1" creator="t">${body}</gpx>`);
    return { name, size: bytes.byteLength, arrayBuffer: async () => bytes.slice().buffer };
}

const waypointsOnly = source('stops.gpx', '<wpt lat="10" lon="10"/><wpt lat="11" lon="12"/>');
const track = source('ride.gpx', '<trk><trkseg><trkpt lat="46" lon="6"/><trkpt lat="46.5" lon="7"/></trkseg></trk>');
const trackBox = { west: 6, south: 46, east: 7, north: 46.5 };

function fakeMap() {
    return { fitBounds: vi.fn<MapView['fitBounds']>() };
}

describe('fitting the map', () => {
    it.each([
        ['waypoints first', [waypointsOnly, track]],
        ['track first', [track, waypointsOnly]],
    ])('fits the loaded track and the waypoint-only file together (%s)', async (_order, files) => {
        store = await openProgramStore(freshDatabase());
        const map = fakeMap();
        mapView.set(map);
        await loadFiles(files);
        await settled();
        await until(() => map.fitBounds.mock.calls.length > 0, 'map fitted');
        expect(map.fitBounds.mock.calls).toEqual([
            [
                { west: 6, south: 10, east: 12, north: 46.5 },
                { padding: 80, instant: true },
            ],
        ]);
    });

    it.each([
        [
            'waypoints only',
            waypointsOnly,
            [
                { west: 10, south: 10, east: 12, north: 11 },
                { padding: 80, instant: true },
            ],
        ],
        [
            'route points only',
            source('route.gpx', '<rte><rtept lat="20" lon="30"/><rtept lat="21" lon="31.5"/></rte>'),
            [
                { west: 30, south: 20, east: 31.5, north: 21 },
                { padding: 80, instant: true },
            ],
        ],
        [
            'a route whose points carry shaping points',
            source(
                'shaped.gpx',
                '<rte><rtept lat="20" lon="30"><extensions><gpxx:RoutePointExtension><gpxx:rpt lat="20" lon="30"/>' +
                    '<gpxx:rpt lat="22" lon="33"/></gpxx:RoutePointExtension></extensions></rtept></rte>',
            ),
            [
                { west: 30, south: 20, east: 33, north: 22 },
                { padding: 80, instant: true },
            ],
        ],
        [
            'one waypoint, shown as a selected one is',
            source('place.gpx', '<wpt lat="40" lon="-3"/>'),
            [
                { west: -3, south: 40, east: -3, north: 40 },
                { padding: 80, instant: true, maxZoom: 15 },
            ],
        ],
    ])('fits a file of %s', async (_name, file, fit) => {
        store = await openProgramStore(freshDatabase());
        const map = fakeMap();
        mapView.set(map);
        await loadFiles([file]);
        await settled();
        await until(() => map.fitBounds.mock.calls.length > 0, 'map fitted');
        expect(map.fitBounds.mock.calls).toEqual([fit]);
    });

    it('selects the first of the files being opened and fits them as soon as they are listed, before their documents are shown', async () => {
        store = await openProgramStore(freshDatabase());
        const atFit: { shown: boolean[]; selected: boolean }[] = [];
        mapView.set({
            fitBounds: () =>
                atFit.push({
                    shown: [...get(fileStateCollection).values()].map((state) => state.file !== undefined),
                    selected: get(selection).has(new ListFileItem('gpx-0')),
                }),
        });
        await loadFiles([track, waypointsOnly]);
        await settled();
        expect(atFit).toEqual([{ shown: [false, false], selected: true }]);
        expect(
            get(selection)
                .getSelected()
                .map((item) => item.getFullId()),
        ).toEqual([new ListFileItem('gpx-0').getFullId()]);
    });

    it('selects and fits a file opened under an id already open', async () => {
        store = await openProgramStore(freshDatabase(), [documentOf('gpx-0', 'A', [{ segments: [3] }])]);
        await settled();
        boundsManager.reset();
        const map = fakeMap();
        mapView.set(map);
        await openDocuments([documentOf('gpx-0', 'B', [{ segments: [4] }], [], 2)]);
        await settled();
        expect(map.fitBounds.mock.calls).toEqual([
            [
                { west: 6, south: 47, east: 6, north: expect.closeTo(47.003) },
                { padding: 80, instant: true },
            ],
        ]);
        expect(get(selection).has(new ListFileItem('gpx-0'))).toBe(true);
    });

    it('does not fit for a file without any point', async () => {
        store = await openProgramStore(freshDatabase());
        const map = fakeMap();
        mapView.set(map);
        await loadFiles([source('empty.gpx', '<metadata><name>nothing</name></metadata>')]);
        await settled();
        expect(fileStateCollection.size).toBe(1);
        expect(map.fitBounds).not.toHaveBeenCalled();
    });

    it('fits once the map exists', async () => {
        store = await openProgramStore(freshDatabase());
        await loadFiles([track]);
        await settled();
        const map = fakeMap();
        mapView.set(map);
        expect(map.fitBounds.mock.calls).toEqual([[trackBox, { padding: 80, instant: true }]]);
        mapView.set(fakeMap());
        expect(map.fitBounds).toHaveBeenCalledOnce();
    });

    it.each([
        ['fits files opened at start', '', 'navigate', 1],
        ['keeps the map position the address holds', '#12/46.2/6.5', 'navigate', 0],
        ['keeps the map position the address holds through a reload', '#9/41.4/2.2', 'reload', 0],
        ['fits files on a reload of an address without a position', '', 'reload', 1],
    ])('%s', async (_case, hash, type, fits) => {
        const address = { hash };
        vi.stubGlobal('location', address);
        const clock = performance;
        vi.stubGlobal('performance', { now: () => clock.now(), getEntriesByType: () => [{ type }] });
        try {
            boundsManager.reset();
            boundsManager.watchStartup();
            const map = fakeMap();
            mapView.set(map);
            // The map writes its own position into the address before the stored files arrive.
            address.hash = '#10/41.39/2.17';
            store = await openProgramStore(freshDatabase(), [documentOf('gpx-0', 'A', [{ segments: [3] }])]);
            await settled();
            expect(map.fitBounds).toHaveBeenCalledTimes(fits);
        } finally {
            vi.unstubAllGlobals();
        }
    });

    it.each([
        ['a file of waypoints only', () => [new ListFileItem('gpx-1')], { west: 6, south: 47, east: 6.1, north: 47.1 }],
        [
            'a file of a track and waypoints',
            () => [new ListFileItem('gpx-0')],
            { west: 6, south: 46, east: 6.1, north: 46.1 },
        ],
        [
            'the waypoint group of a file of waypoints only',
            () => [new ListWaypointsItem('gpx-1')],
            { west: 6, south: 47, east: 6.1, north: 47.1 },
        ],
        [
            "a track, without its file's waypoints",
            () => [new ListTrackItem('gpx-0', 0)],
            { west: 6, south: 46, east: 6, north: 46.002 },
        ],
        [
            'both files',
            () => [new ListFileItem('gpx-0'), new ListFileItem('gpx-1')],
            { west: 6, south: 46, east: 6.1, north: 47.1 },
        ],
    ])('centres on %s, never closer than zoom 15', async (_name, selected, box) => {
        store = await openProgramStore(freshDatabase(), [
            documentOf('gpx-0', 'A', [{ segments: [3] }], ['w0', 'w1'], 1),
            documentOf('gpx-1', 'B', [], ['w0', 'w1'], 2),
        ]);
        await settled();
        const map = fakeMap();
        mapView.set(map);
        selection.set(selected());
        boundsManager.centerMapOnSelection();
        expect(map.fitBounds.mock.calls).toEqual([[box, { padding: 80, instant: true, maxZoom: 15 }]]);
    });

    it('centres on two selected waypoints, never closer than zoom 15', async () => {
        store = await openProgramStore(freshDatabase(), [
            documentOf('gpx-0', 'A', [{ segments: [3] }], ['w0', 'w1', 'w2'], 1),
        ]);
        const map = fakeMap();
        mapView.set(map);
        selection.set([new ListWaypointItem('gpx-0', 0), new ListWaypointItem('gpx-0', 2)]);
        boundsManager.centerMapOnSelection();
        expect(map.fitBounds).toHaveBeenCalledWith(
            { west: 6, south: 46, east: 6.2, north: 46.2 },
            { padding: 80, instant: true, maxZoom: 15 },
        );
    });
});
