import {
    GPXFile,
    ListFileItem,
    ListTrackItem,
    ListTrackSegmentItem,
    ListWaypointItem,
    ListWaypointsItem,
    type ListItem,
    type TrackPoint,
    type TrackSegmentStatistics,
} from 'gpx';
import { describe, expect, it } from 'vitest';
import { boxesIntersect, GPXStatisticsTree, type LngLatBox } from './statistics-tree';

function box(west: number, south: number, east: number, north: number): LngLatBox {
    return { getWest: () => west, getSouth: () => south, getEast: () => east, getNorth: () => north };
}

/** Two tracks: the first of two segments (2 and 3 points), the second of one segment (4 points). */
function file(waypoints: [number, number][] = []): GPXFile {
    const segment = (count: number, lon: number) => ({
        trkpt: Array.from({ length: count }, (_, i) => ({ attributes: { lat: 45 + i * 0.01, lon } })),
    });
    return new GPXFile({
        trk: [{ trkseg: [segment(2, 6), segment(3, 7)] }, { trkseg: [segment(4, 179.5)] }],
        wpt: waypoints.map(([lat, lon]) => ({ attributes: { lat, lon } })),
    });
}

describe('GPXStatisticsTree', () => {
    it.each<[string, ListItem, number[]]>([
        ['a file item', new ListFileItem('gpx-0'), [2, 3, 4]],
        ['the waypoint group', new ListWaypointsItem('gpx-0'), [2, 3, 4]],
        ['a waypoint', new ListWaypointItem('gpx-0', 0), [2, 3, 4]],
        ['a track', new ListTrackItem('gpx-0', 0), [2, 3]],
        ['a segment', new ListTrackSegmentItem('gpx-0', 0, 1), [3]],
        ['a track that does not exist', new ListTrackItem('gpx-0', 5), []],
    ])('gives for %s the statistics of its segments', (_name, item, lengths) => {
        const group = new GPXStatisticsTree(file()).getStatisticsFor(item);
        expect(group.statistics.map((s) => s.global.length)).toEqual(lengths);
    });

    it('meets boxes by its segments, across the antimeridian too', () => {
        const tree = new GPXStatisticsTree(file());
        expect(tree.intersectsBBox(box(5, 44, 6.5, 46))).toBe(true);
        expect(tree.intersectsBBox(box(-180.6, 44, -180.2, 46))).toBe(true);
        expect(tree.intersectsBBox(box(10, 44, 20, 46))).toBe(false);
        expect(tree.intersectsBBox(box(-200, -10, 160, 10))).toBe(false);
        expect(tree.intersectsBBox(box(-180, -10, 180, 46))).toBe(true);
    });

    it('meets boxes by its waypoints only when it has some', () => {
        expect(new GPXStatisticsTree(file()).intersectsWaypointBBox(box(-180, -90, 180, 90))).toBe(false);
        const withWaypoints = new GPXStatisticsTree(
            file([
                [10, 10],
                [12, 11],
            ]),
        );
        expect(withWaypoints.wptBounds).toEqual({ west: 10, south: 10, east: 11, north: 12 });
        expect(withWaypoints.intersectsWaypointBBox(box(10.5, 11, 20, 20))).toBe(true);
        expect(withWaypoints.intersectsWaypointBBox(box(0, 0, 9, 9))).toBe(false);
    });

    it('boxes wider than the world meet everything on the latitude range', () => {
        const world = { west: -200, south: 0, east: 200, north: 1 };
        expect(boxesIntersect(world, { west: 50, south: 0.5, east: 51, north: 0.6 })).toBe(true);
        expect(boxesIntersect(world, { west: 50, south: 2, east: 51, north: 3 })).toBe(false);
    });

    it('takes over the statistics of the segments an edit left alike, and computes the changed ones again', () => {
        const before = new GPXStatisticsTree(file());
        const segment = (tree: GPXStatisticsTree, t: number, s: number) =>
            (tree.statistics.get(t) as GPXStatisticsTree).statistics.get(s) as TrackSegmentStatistics;
        // The same document read again from its stored record: new objects, the same values.
        const edited = new GPXFile(JSON.parse(JSON.stringify(file())));
        edited.trk[0].trkseg[1].trkpt[2].attributes.lat += 0.01;
        edited.trk[1].trkseg[0].trkpt[3].ele = 100;
        const after = new GPXStatisticsTree(edited, before);
        expect(segment(after, 0, 0).local.columns).toBe(segment(before, 0, 0).local.columns);
        expect(segment(after, 0, 0).local.points).toEqual(edited.trk[0].trkseg[0].trkpt);
        expect(segment(after, 0, 0).local.points[0]).toBe(edited.trk[0].trkseg[0].trkpt[0]);
        for (const [t, s] of [
            [0, 1],
            [1, 0],
        ]) {
            expect(segment(after, t, s).local.columns).not.toBe(segment(before, t, s).local.columns);
            expect(segment(after, t, s).global).toEqual(edited.trk[t].trkseg[s].getStatistics().global);
        }
        expect(segment(after, 0, 1).global.distance.total).toBeGreaterThan(segment(before, 0, 1).global.distance.total);
    });

    it('an undo that gives back points measured a step before takes their statistics over', () => {
        const segment = (tree: GPXStatisticsTree) =>
            (tree.statistics.get(1) as GPXStatisticsTree).statistics.get(0) as TrackSegmentStatistics;
        const original = new GPXStatisticsTree(file());
        const reversedFile = file();
        reversedFile.trk[1].trkseg[0].trkpt.reverse();
        const reversed = new GPXStatisticsTree(reversedFile, original);
        expect(segment(reversed).local.columns).not.toBe(segment(original).local.columns);
        const undone = new GPXStatisticsTree(file(), reversed);
        expect(segment(undone).local.columns).toBe(segment(original).local.columns);
        expect(segment(undone).local.points).toEqual(file().trk[1].trkseg[0].trkpt);
    });

    it.each([
        ['a time', (p: TrackPoint) => (p.time = new Date(Date.UTC(2024, 0, 1)))],
        ['a heart rate', (p: TrackPoint) => (p.extensions = { 'gpxtpx:TrackPointExtension': { 'gpxtpx:hr': 120 } })],
        [
            'a way tag',
            (p: TrackPoint) =>
                (p.extensions = { 'gpxtpx:TrackPointExtension': { 'gpxtpx:Extensions': { surface: 'gravel' } } }),
        ],
    ])('computes a segment again when only %s changed', (_name, change) => {
        const before = new GPXStatisticsTree(file());
        const edited = file();
        change(edited.trk[1].trkseg[0].trkpt[0]);
        const after = new GPXStatisticsTree(edited, before);
        const columns = (tree: GPXStatisticsTree) =>
            ((tree.statistics.get(1) as GPXStatisticsTree).statistics.get(0) as TrackSegmentStatistics).local.columns;
        expect(columns(after)).not.toBe(columns(before));
    });
});
