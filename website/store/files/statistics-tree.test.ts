import {
    GPXFile,
    ListFileItem,
    ListTrackItem,
    ListTrackSegmentItem,
    ListWaypointItem,
    ListWaypointsItem,
    type ListItem,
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
});
