import '../test/helpers';
import { GPXFile, MeasuredColumns, TrackSegment, TrackSegmentStatistics, type TrackPoint } from 'gpx';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { Database } from '../db';
import type { GPXStatisticsTree } from '../files/statistics-tree';
import type { MeasuredSegment } from '../files/measured-segments';
import type { MeasuredList } from '../loading/off-thread';
import { freshDatabase, until } from '../test/helpers';
import { names, openStore, sampleFile, untilLoaded, type OpenStore } from '../test/store-fixture';
import { WORKER_MEASURE_POINTS } from './measured-ahead';

// The worker's measuring, which answers at once unless the test holds it: the lengths of the lists asked, and
// of those read from the original of a reversal.
const worker = vi.hoisted(() => ({
    asked: [] as number[][],
    reversals: [] as number[],
    held: false,
    answers: [] as (() => void)[],
}));
vi.mock('../loading/off-thread', async (original) => ({
    ...(await original<typeof import('../loading/off-thread')>()),
    measureInWorker: (lists: readonly MeasuredList[]) => {
        worker.asked.push(lists.map((list) => ('of' in list ? list.of.length : list.length)));
        const measured = lists.map((list): MeasuredSegment => {
            if ('of' in list) worker.reversals.push(list.of.length);
            const columns =
                'of' in list ? new MeasuredColumns().setReversal(list) : new MeasuredColumns().setPoints(list);
            const { global, local } = TrackSegmentStatistics.ofColumns(columns);
            return { global, columns: local.columns };
        });
        if (!worker.held) return Promise.resolve(measured);
        return new Promise<MeasuredSegment[]>((resolve) => worker.answers.push(() => resolve(measured)));
    },
}));

let stores: OpenStore[] = [];

afterEach(async () => {
    for (const store of stores.reverse()) store.close();
    if (stores.length > 0) await new Database(stores[0].db.name).delete();
    stores = [];
    worker.asked = [];
    worker.reversals = [];
    worker.held = false;
    worker.answers = [];
    vi.restoreAllMocks();
});

const segmentStatistics = (store: OpenStore, id: string, segment = 0) =>
    (store.collection.getStatistics(id)!.statistics.get(0) as GPXStatisticsTree).statistics.get(
        segment,
    ) as TrackSegmentStatistics<TrackPoint>;

/** A file of one track with segments of the given lengths, with elevations, timed every second or untimed. */
function longFile(id: string, lengths: number[], timed: boolean): GPXFile {
    const start = Date.UTC(2024, 4, 1, 10);
    const file = new GPXFile({
        metadata: { name: id },
        trk: [
            {
                trkseg: lengths.map((length, s) => ({
                    trkpt: Array.from({ length }, (_, i) => ({
                        attributes: { lat: 45 + s * 0.1 + i * 0.00001, lon: 6 + ((i * 7) % 13) * 0.00001 },
                        ele: 100 + (i % 50),
                        time: timed ? new Date(start + (s * 100_000 + i) * 1000) : undefined,
                    })),
                })),
            },
        ],
    });
    file.id = id;
    return file;
}

/** The statistics shown for every segment of the file equal its points' own. */
function expectMeasuredAsOwn(store: OpenStore, id: string): void {
    store.collection.getFile(id)!.trk[0].trkseg.forEach(({ trkpt: points }, s) => {
        const shown = segmentStatistics(store, id, s);
        const own = new TrackSegmentStatistics([...points]);
        expect(shown.local.points).toBe(points);
        expect(shown.global).toEqual(own.global);
        expect(shown.local.columns).toEqual(own.local.columns);
    });
}

describe('a long segment a step makes anew', () => {
    it('is shown with the statistics measured in the worker, also when another window stored a file meanwhile', async () => {
        const db = freshDatabase();
        const first = await openStore(db);
        const second = await openStore(new Database(db.name));
        stores = [first, second];
        await first.manager.applyGlobal((draft) => {
            draft.set('gpx-0', sampleFile('gpx-0', 'long', WORKER_MEASURE_POINTS + 10));
            draft.set('gpx-1', sampleFile('gpx-1', 'short'));
        });
        await Promise.all([untilLoaded(first), untilLoaded(second)]);
        const measuredOnPage = vi.spyOn(TrackSegment.prototype, 'getStatistics');
        worker.asked = [];
        worker.held = true;

        const reversed = first.manager.applyToFile('gpx-0', (file) => file.reverse());
        await until(() => worker.asked.length === 1, 'measuring asked');
        expect(worker.asked).toEqual([[WORKER_MEASURE_POINTS + 10]]);
        await second.manager.applyToFile('gpx-1', (file) => (file.metadata.name = 'renamed'));
        await until(() => first.manager.documents.get('gpx-1')?.metadata.name === 'renamed', 'version delivered');
        worker.answers[0]();
        expect(await reversed).toBe(true);

        // Made again on the documents as they were by then: the other window's version stays.
        expect(names(first)).toEqual({ 'gpx-0': 'long', 'gpx-1': 'renamed' });
        expect(first.manager.documents.get('gpx-1')!.metadata.name).toBe('renamed');
        await second.manager.whenIdle();
        await until(() => names(second)['gpx-1'] === 'renamed', 'second window');
        const points = first.collection.getFile('gpx-0')!.trk[0].trkseg[0].trkpt;
        expect(points[0].getLatitude()).toBeGreaterThan(points.at(-1)!.getLatitude());
        const shown = segmentStatistics(first, 'gpx-0');
        const own = new TrackSegmentStatistics([...points]);
        expect(shown.local.points).toBe(points);
        expect(shown.global).toEqual(own.global);
        expect(shown.local.columns).toEqual(own.local.columns);
        expect(measuredOnPage).not.toHaveBeenCalled();
        expect(worker.asked).toHaveLength(1);
    });

    it('only long segments whose statistics are not known go to the worker', async () => {
        const store = await openStore(freshDatabase());
        stores = [store];
        await store.manager.applyGlobal((draft) => {
            draft.set('gpx-0', sampleFile('gpx-0', 'long', WORKER_MEASURE_POINTS + 20));
            draft.set('gpx-1', sampleFile('gpx-1', 'short', WORKER_MEASURE_POINTS - 1));
        });
        // Another length than the other test's: the statistics of alike points measured lately are taken over.
        await untilLoaded(store);
        segmentStatistics(store, 'gpx-0');
        worker.asked = [];
        await store.manager.applyToFile('gpx-0', (file) => (file.metadata.name = 'renamed'));
        await store.manager.applyToFile('gpx-1', (file) => file.reverse());
        expect(worker.asked).toEqual([]);

        await store.manager.applyToFile('gpx-0', (file) => file.reverse());
        expect(worker.asked).toEqual([[WORKER_MEASURE_POINTS + 20]]);
    });

    it.each([
        ['a timed segment', [WORKER_MEASURE_POINTS + 30], true, (file: GPXFile) => file.reverse()],
        ['an untimed segment', [WORKER_MEASURE_POINTS + 40], false, (file: GPXFile) => file.reverseTrackSegment(0, 0)],
        [
            'a track of two segments, mirrored around its span',
            [WORKER_MEASURE_POINTS + 50, WORKER_MEASURE_POINTS + 60],
            true,
            (file: GPXFile) => file.reverseTrack(0),
        ],
    ])(
        '%s reversed is measured from its original, asked while the page makes the points',
        async (_name, lengths, timed, reverse) => {
            const store = await openStore(freshDatabase());
            stores = [store];
            await store.manager.applyGlobal((draft) => draft.set('gpx-0', longFile('gpx-0', lengths, timed)));
            await untilLoaded(store);
            const measuredOnPage = vi.spyOn(TrackSegment.prototype, 'getStatistics');
            worker.asked = [];

            expect(await store.manager.applyToFile('gpx-0', reverse)).toBe(true);
            // The last segment is reversed first; each was asked once, from its original.
            expect(worker.reversals).toEqual([...lengths].reverse());
            expect(worker.asked).toEqual(worker.reversals.map((length) => [length]));
            expectMeasuredAsOwn(store, 'gpx-0');
            expect(measuredOnPage).not.toHaveBeenCalled();
        },
    );

    it('a measuring the step does not take is not waited for, nor taken by a later step', async () => {
        const store = await openStore(freshDatabase());
        stores = [store];
        await store.manager.applyGlobal((draft) =>
            draft.set('gpx-0', longFile('gpx-0', [WORKER_MEASURE_POINTS + 70], true)),
        );
        await untilLoaded(store);
        segmentStatistics(store, 'gpx-0');
        const measuredOnPage = vi.spyOn(TrackSegment.prototype, 'getStatistics');
        worker.asked = [];
        worker.held = true;

        // Reversed back within the step: both reversals are asked, the points measure as before.
        const back = store.manager.applyToFile('gpx-0', (file) => {
            file.reverse();
            file.reverse();
        });
        expect(await back).toBe(true);
        expect(worker.reversals).toEqual([WORKER_MEASURE_POINTS + 70, WORKER_MEASURE_POINTS + 70]);
        worker.answers.forEach((answer) => answer());

        const reversed = store.manager.applyToFile('gpx-0', (file) => file.reverse());
        await until(() => worker.asked.length === 3, 'measuring asked');
        worker.answers[2]();
        expect(await reversed).toBe(true);
        expect(worker.asked).toHaveLength(3);
        expectMeasuredAsOwn(store, 'gpx-0');
        expect(measuredOnPage).not.toHaveBeenCalled();
    });
});
