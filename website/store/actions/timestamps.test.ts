import '../test/helpers';
import { ListFileItem, ListTrackItem, ListTrackSegmentItem, ListWaypointItem, type ListItem } from 'gpx';
import { afterEach, describe, expect, it } from 'vitest';
import { fileActionManager } from '../history/file-action-manager';
import { freshDatabase } from '../test/helpers';
import { openProgramStore, type ProgramStore } from '../test/store-fixture';
import { fileActions } from './file-actions';
import { documentOf, settled } from './test/documents';
import type { TimestampChange } from './timestamps';

let store: ProgramStore | undefined;

afterEach(async () => {
    await store?.close();
    store = undefined;
});

const start = new Date('2024-05-01T08:00:00Z');
const position = async () => (await store!.db.settings.get('patchIndex')) as number;

/** Times (s after the start) of every point of file A, segment by segment, track by track. */
function seconds(): (number | null)[][][] {
    return fileActionManager.documents
        .get('gpx-0')!
        .trk.map((track) =>
            track.trkseg.map((segment) =>
                segment.trkpt.map((point) => (point.time ? (point.time.getTime() - start.getTime()) / 1000 : null)),
            ),
        );
}

async function openUntimed(): Promise<void> {
    store = await openProgramStore(freshDatabase(), [
        documentOf('gpx-0', 'A', [{ segments: [3, 3] }, { segments: [3] }], ['w']),
    ]);
    await settled();
}

describe('changeTimestamps', () => {
    it.each([
        { target: 'the file', item: new ListFileItem('gpx-0'), timed: [true, true, true] },
        { target: 'one track', item: new ListTrackItem('gpx-0', 1), timed: [false, false, true] },
        { target: 'one segment', item: new ListTrackSegmentItem('gpx-0', 0, 1), timed: [false, true, false] },
    ])('gives $target artificial times spread over the moving time, in one step', async ({ item, timed }) => {
        await openUntimed();
        const step = await position();
        await fileActions.changeTimestamps(item, { kind: 'artificial', start, movingTime: 3600 });
        await settled();
        const times = seconds().flat();
        expect(times.map((segment) => segment.every((t) => t !== null))).toEqual(timed);
        const written = times.filter((segment) => segment[0] !== null);
        expect(written[0][0]).toBe(0);
        expect(written.at(-1)!.at(-1)).toBe(3600);
        expect(await position()).toBe(step + 1);
    });

    it('shifts timed points to the new start at the given speed and ratio', async () => {
        await openUntimed();
        await fileActions.changeTimestamps(new ListFileItem('gpx-0'), { kind: 'artificial', start, movingTime: 600 });
        await settled();
        const [segment, ...rest] = seconds().flat();
        const later = new Date(start.getTime() + 3_600_000);
        await fileActions.changeTimestamps(new ListTrackSegmentItem('gpx-0', 0, 0), {
            kind: 'shift',
            start: later,
            speed: 10,
            ratio: 2,
        });
        await settled();
        // The segment now begins an hour later and its durations doubled; the other segments kept theirs.
        expect(seconds().flat()[0]).toEqual(segment.map((t) => 3600 + 2 * t!));
        expect(seconds().flat().slice(1)).toEqual(rest);
    });

    const refused: [string, ListItem, TimestampChange][] = [
        ['a speed of zero', new ListFileItem('gpx-0'), { kind: 'shift', start, speed: 0, ratio: 1 }],
        ['a speed that is not a number', new ListFileItem('gpx-0'), { kind: 'shift', start, speed: NaN, ratio: 1 }],
        ['an endless speed', new ListFileItem('gpx-0'), { kind: 'shift', start, speed: Infinity, ratio: 1 }],
        ['a moving time of zero', new ListFileItem('gpx-0'), { kind: 'artificial', start, movingTime: 0 }],
        ['an invalid start', new ListFileItem('gpx-0'), { kind: 'artificial', start: new Date(NaN), movingTime: 60 }],
        ['a waypoint', new ListWaypointItem('gpx-0', 0), { kind: 'artificial', start, movingTime: 60 }],
    ];
    it.each(refused)('writes nothing for %s', async (_what, item, change) => {
        await openUntimed();
        const step = await position();
        expect(fileActions.changeTimestamps(item, change)).toBeUndefined();
        await settled();
        expect(
            seconds()
                .flat(2)
                .every((t) => t === null),
        ).toBe(true);
        expect(await position()).toBe(step);
    });
});
