import '../test/helpers';
import { MeasuredColumns, TrackSegment, TrackSegmentStatistics, type TrackPoint } from 'gpx';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { Database } from '../db';
import type { GPXStatisticsTree } from '../files/statistics-tree';
import type { MeasuredSegment } from '../files/packed-document';
import { freshDatabase, until } from '../test/helpers';
import { names, openStore, sampleFile, untilLoaded, type OpenStore } from '../test/store-fixture';
import { WORKER_MEASURE_POINTS } from './measured-ahead';

// The worker's measuring, which answers at once unless the test holds it: the lengths of the lists asked.
const worker = vi.hoisted(() => ({
    asked: [] as number[][],
    held: false,
    answer: undefined as (() => void) | undefined,
}));
vi.mock('../loading/off-thread', async (original) => ({
    ...(await original<typeof import('../loading/off-thread')>()),
    measureInWorker: (lists: readonly (readonly TrackPoint[])[]) => {
        worker.asked.push(lists.map((list) => list.length));
        const measured = lists.map((list): MeasuredSegment => {
            const { global, local } = TrackSegmentStatistics.ofColumns(new MeasuredColumns().setPoints(list));
            return { global, columns: local.columns };
        });
        if (!worker.held) return Promise.resolve(measured);
        return new Promise<MeasuredSegment[]>((resolve) => (worker.answer = () => resolve(measured)));
    },
}));

let stores: OpenStore[] = [];

afterEach(async () => {
    for (const store of stores.reverse()) store.close();
    if (stores.length > 0) await new Database(stores[0].db.name).delete();
    stores = [];
    worker.asked = [];
    worker.held = false;
    vi.restoreAllMocks();
});

const segmentStatistics = (store: OpenStore, id: string) =>
    (store.collection.getStatistics(id)!.statistics.get(0) as GPXStatisticsTree).statistics.get(
        0,
    ) as TrackSegmentStatistics<TrackPoint>;

describe('a long segment a step makes anew', { timeout: 60_000 }, () => {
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
        worker.answer!();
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
});
