import { produce } from 'immer';
import { GPXFile, reversalOf, type TrackPoint } from 'gpx';
import { describe, expect, it } from 'vitest';
import { builtDocument } from './built-document';

const T0 = Date.UTC(2024, 4, 1, 8);

function file(times: (number | undefined)[]): GPXFile {
    return new GPXFile({
        trk: [
            {
                trkseg: [
                    {
                        trkpt: times.map((t, i) => ({
                            attributes: { lat: 45 + i * 0.001, lon: 6 },
                            ele: 100 + i,
                            time: t === undefined ? undefined : new Date(T0 + t * 1000),
                        })),
                    },
                ],
            },
        ],
    });
}

const pointsOf = (document: GPXFile): readonly TrackPoint[] => document.trk[0].trkseg[0].trkpt;

describe('a reversed segment shown', () => {
    it.each([
        ['a timed segment keeps the reversal’s own points', [0, 60, 120, 600], true],
        ['a segment with an untimed point inside keeps them too', [0, undefined, 120, 600], true],
        ['an untimed segment numbers its same points anew', [undefined, undefined, undefined, undefined], false],
    ])('%s', (_name, times, kept) => {
        const shown = builtDocument(file(times));
        const before = pointsOf(shown);
        const changed = produce(shown, (draft) => draft.reverse());
        const reversed = pointsOf(changed);
        const next = builtDocument(changed, shown);
        const points = pointsOf(next);

        expect(points.map((point) => point.index)).toEqual([0, 1, 2, 3]);
        expect(points.map((point) => point.getLatitude())).toEqual([...before].reverse().map((p) => p.getLatitude()));
        expect(points.map((point) => point.anchor)).toEqual(before.map((point) => point.anchor));
        expect(points === reversed).toBe(kept);
        points.forEach((point, k) => expect(point === reversed[k]).toBe(kept));
        expect(reversalOf(points)?.of).toBe(before);
        expect(Object.isFrozen(points) && points.every((point) => Object.isFrozen(point._data))).toBe(true);
        // A second reversal gives the first places and times back.
        const back = builtDocument(
            produce(next, (draft) => draft.reverse()),
            next,
        );
        expect(pointsOf(back).map((point) => [point.index, point.time?.getTime()])).toEqual(
            before.map((point) => [point.index, point.time?.getTime()]),
        );
    });
});
