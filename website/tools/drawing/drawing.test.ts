import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { produce } from 'immer';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { realGPXDir } from '../../../gpx/test/fixtures';
import { updateAnchorPoints } from '../../store/files/anchors';
import { freezeDocument } from '../../store/files/frozen-document';
import { provideElevationLookup } from '../../store/ports/terrain';
import { GPXStatisticsGroup, parseGPX, TrackPoint, TrackSegmentStatistics } from 'gpx';
import { legTiming } from './leg-timing';
import {
    anchorDeletion,
    canStartLoopAt,
    clampPointIndex,
    collectAnchors,
    getNeighbouringAnchors,
    type AnchorFeature,
} from './anchors';
import { serialised } from './serial';
import { assembleStretch } from './stretch';

function segmentStatistics(times: (number | undefined)[]) {
    const points = times.map(
        (t, i) =>
            new TrackPoint({
                attributes: { lat: 0, lon: i * 0.01 },
                time: t === undefined ? undefined : new Date(t * 1000),
            }),
    );
    const group = new GPXStatisticsGroup();
    group.add(new TrackSegmentStatistics(points));
    return { group, points };
}

describe('timing of a new leg', () => {
    const route = [0.01, 0.015, 0.02, 0.03].map((lon) => ({ lat: 0, lon }));

    it('keeps the segment at its average moving speed', () => {
        const { group, points } = segmentStatistics([0, 400, 800, 1200]);
        const timing = legTiming(group, 1, 2, route, points[1].time, points[2].time);
        expect(timing.speed).toBeCloseTo(group.global.speed.moving, 6);
        expect(timing.startTime).toEqual(points[1].time);
    });

    it.each([
        ['no times', [undefined, undefined, undefined, undefined], route],
        [
            'a stretch of no length',
            [0, 400, 800, 1200],
            [
                { lat: 0, lon: 0.01 },
                { lat: 0, lon: 0.01 },
            ],
        ],
        [
            'anchors at one time',
            [0, 400, 400, 400],
            [
                { lat: 0, lon: 0.01 },
                { lat: 0, lon: 0.01 },
            ],
        ],
    ])('%s: no speed', (_name, times, stretch) => {
        const { group, points } = segmentStatistics(times);
        const timing = legTiming(group, 1, 2, stretch, points[1].time, points[2].time);
        expect(timing.speed).toBeUndefined();
        expect(timing.startTime).toEqual(points[1].time);
    });
});

describe('anchors', () => {
    const anchor = (pointIndex: number, minZoom: number, segmentIndex = 0): AnchorFeature => ({
        lon: 0,
        lat: 0,
        trackIndex: 0,
        segmentIndex,
        pointIndex,
        anchorIndex: pointIndex,
        minZoom,
    });
    const anchors = [anchor(0, 0), anchor(5, 14), anchor(9, 0), anchor(12, 18), anchor(20, 0), anchor(3, 0, 1)];

    it.each([
        [20, 9, 5, 12],
        [15, 9, 5, 20],
        [10, 9, 0, 20],
        [undefined, 9, 5, 12],
        [10, 0, undefined, 9],
        [10, 20, 9, undefined],
    ])('at zoom %s, anchor %i has neighbours %s and %s', (zoom, index, previous, next) => {
        const found = getNeighbouringAnchors(
            anchors,
            anchors.find((a) => a.pointIndex === index)!,
            zoom,
        );
        expect(found.previous?.pointIndex).toBe(previous);
        expect(found.next?.pointIndex).toBe(next);
    });

    it.each([
        ['the first anchor: every point before the next', 0, { remove: [0, 8] }],
        ['the last anchor: every point after the previous', 20, { remove: [10, 20] }],
        ['an inner anchor: a new route between its neighbours', 9, { reroute: [0, 20] }],
    ])('deleting %s', (_name, index, expected) => {
        const deletion = anchorDeletion(
            getNeighbouringAnchors(
                anchors,
                anchors.find((a) => a.pointIndex === index)!,
                10,
            ),
            20,
        );
        if ('reroute' in deletion) expect({ reroute: deletion.reroute.map((a) => a.pointIndex) }).toEqual(expected);
        else expect(deletion).toEqual(expected);
    });

    it('collects the same anchors from frozen versions, reversed ones and undone ones as from the points', () => {
        const read = () => {
            const file = parseGPX(readFileSync(join(realGPXDir, 'korita-zbevnica.gpx'), 'utf8'));
            updateAnchorPoints(file);
            return file;
        };
        const all = { hasAnyParent: () => true };
        const shown = freezeDocument(read());
        // Unfrozen copies are read point by point every time.
        const expected = collectAnchors('f', read(), all);
        const reversedExpected = collectAnchors(
            'f',
            produce(read(), (draft) => draft.reverse()),
            all,
        );
        expect(expected.length).toBeGreaterThan(2);
        expect(reversedExpected.map((a) => a.pointIndex)).not.toEqual(expected.map((a) => a.pointIndex));

        expect(collectAnchors('f', shown, all)).toEqual(expected);
        const reversed = freezeDocument(produce(shown, (draft) => draft.reverse()));
        expect(collectAnchors('f', reversed, all)).toEqual(reversedExpected);
        const back = freezeDocument(produce(reversed, (draft) => draft.reverse()));
        expect(collectAnchors('f', back, all)).toEqual(expected);
        expect(collectAnchors('f', shown, all)).toEqual(expected);
    });

    it('deleting the anchor of a one-point segment empties it', () => {
        expect(anchorDeletion({}, 0)).toEqual({ remove: [0, 0] });
    });

    it.each([
        ['ends 900 m apart, an inner anchor', 0.0081, 3, true],
        ['ends 1100 m apart', 0.0099, 3, false],
        ['the first point', 0, 0, false],
    ])('loop start: %s', (_name, lon, index, allowed) => {
        expect(canStartLoopAt({ lat: 0, lon: 0 }, { lat: 0, lon }, index)).toBe(allowed);
    });

    it.each([
        [5, 10, 5],
        [12, 10, 9],
        [-1, 10, 0],
        [Number.NaN, 10, 0],
        [3, 0, 0],
    ])('point index %f in a segment of %i points is %i', (index, length, clamped) =>
        expect(clampPointIndex(index, length)).toBe(clamped),
    );
});

describe('serialised changes', () => {
    it('runs changes of one file one after the other, other files alongside, past failures', async () => {
        const log: string[] = [];
        // The first change of gpx-1 ends only once the change of gpx-2 has ended: were gpx-2 queued behind
        // it, neither would ever end.
        let otherEnded: () => void = () => {};
        const gate = new Promise<void>((resolve) => (otherEnded = resolve));
        const step =
            (name: string, wait: () => Promise<unknown>, fail = false) =>
            async () => {
                log.push(`${name} start`);
                await wait();
                log.push(`${name} end`);
                if (name === 'c') otherEnded();
                if (fail) throw new Error(name);
                return name;
            };
        const tick = () => new Promise((r) => setTimeout(r, 1));
        const first = serialised(
            'gpx-1',
            step('a', () => gate, true),
        );
        const second = serialised('gpx-1', step('b', tick));
        const other = serialised('gpx-2', step('c', tick));
        await expect(first).rejects.toThrow('a');
        expect(await second).toBe('b');
        expect(await other).toBe('c');
        expect(log.indexOf('b start')).toBeGreaterThan(log.indexOf('a end'));
        expect(log.indexOf('c end')).toBeLessThan(log.indexOf('a end'));
    });
});

describe('assembling a routed stretch', () => {
    beforeAll(() => provideElevationLookup(async (points) => points.map(() => 700)));
    afterAll(() => provideElevationLookup(undefined));
    const at = (lon: number, ele?: number, time?: number) =>
        new TrackPoint({ attributes: { lat: 0, lon }, ele, time: time === undefined ? undefined : new Date(time) });
    const routed = () => [at(0.0000001), at(0.001), at(0.002), at(0.003)];
    const anchored = (points: TrackPoint[]) => points.map((p) => Boolean(p.anchor));
    const lons = (points: TrackPoint[]) => points.map((p) => p.attributes.lon);

    it.each([
        [
            'inside the segment: both anchors kept around the route',
            { firstIsSegmentStart: false, firstIsSegmentEnd: false, lastIsSegmentEnd: false },
            6,
        ],
        [
            'from the segment start to its end',
            { firstIsSegmentStart: true, firstIsSegmentEnd: false, lastIsSegmentEnd: true },
            4,
        ],
        [
            'appended: the route starts on the last point',
            { firstIsSegmentStart: false, firstIsSegmentEnd: true, lastIsSegmentEnd: true },
            4,
        ],
    ])('%s', async (_name, ends, count) => {
        const points = await assembleStretch(routed(), [at(0, 5, 1000), at(0.003)], ends);
        expect(points).toHaveLength(count);
        expect(anchored(points)[0]).toBe(true);
        expect(anchored(points).at(-1)).toBe(true);
        expect(
            anchored(points)
                .slice(1, -1)
                .every((a) => !a),
        ).toBe(true);
    });

    it('an appended leg from a point off the road keeps that point in front', async () => {
        const points = await assembleStretch(routed(), [at(-0.001, 5, 1000), at(0.003)], {
            firstIsSegmentStart: false,
            firstIsSegmentEnd: true,
            lastIsSegmentEnd: true,
        });
        expect(lons(points)[0]).toBe(-0.001);
        expect(points[0].time).toEqual(new Date(1000));
        expect(points.map((p) => p.ele)).toEqual([5, 700, 700, 700, 700]);
    });

    it('marks the routed point nearest a moved middle anchor', async () => {
        const points = await assembleStretch(routed(), [at(0), at(0.0021), at(0.003)], {
            firstIsSegmentStart: true,
            firstIsSegmentEnd: false,
            lastIsSegmentEnd: true,
        });
        expect(anchored(points)).toEqual([true, false, true, true]);
    });
});
