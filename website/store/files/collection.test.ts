import '../test/helpers';
import { GPXFile, TrackSegment } from 'gpx';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { get } from 'svelte/store';
import type { Database } from '../db';
import { appSettings } from '../settings/app-settings';
import { freshDatabase, until, untilValue } from '../test/helpers';
import { sampleFile } from '../test/store-fixture';
import { computeAnchorZoom, updateAnchorPoints } from './anchors';
import { GPXFileStateCollection, GPXFileStateCollectionObserver } from './collection';
import { reconcileFileOrder } from './file-order';

let db: Database | undefined;
let collection: GPXFileStateCollection | undefined;

afterEach(async () => {
    collection?.disconnectFromDatabase();
    appSettings.disconnectFromDatabase();
    await db?.delete();
    db = collection = undefined;
});

/** A database holding the given files (and settings), with settings and a collection connected to it. */
async function connect(files: GPXFile[], settings: Record<string, unknown> = {}, listed = files.map((f) => f.id!)) {
    db = freshDatabase();
    for (const id of listed) await db.fileids.put(id, id);
    for (const file of files) await db.files.put(file, file.id);
    for (const [key, value] of Object.entries(settings)) await db.settings.put(value, key);
    collection = new GPXFileStateCollection();
    await collection.connectToDatabase(db);
    appSettings.connectToDatabase(db);
    await collection.whenSettled();
    return { db, collection };
}

async function storedOrder(expected: string[]): Promise<void> {
    await untilValue(appSettings.fileOrder, (order) => order.join() === expected.join());
}

describe('the open-file collection', () => {
    it('gives newly listed files the order of their numbers', async () => {
        await connect(
            ['gpx-10', 'gpx-2', 'gpx-9'].map((id) => sampleFile(id, id)),
            { fileOrder: [] },
        );
        expect([...get(collection!).keys()]).toEqual(['gpx-2', 'gpx-9', 'gpx-10']);
        await storedOrder(['gpx-2', 'gpx-9', 'gpx-10']);
    });

    it('keeps the user order, puts new files last and drops closed ones', async () => {
        const { db } = await connect(
            ['gpx-3', 'gpx-1'].map((id) => sampleFile(id, id)),
            { fileOrder: ['gpx-3', 'gpx-1'] },
        );
        await db.files.put(sampleFile('gpx-2', 'gpx-2'), 'gpx-2');
        await db.fileids.put('gpx-2', 'gpx-2');
        await storedOrder(['gpx-3', 'gpx-1', 'gpx-2']);
        await db.fileids.delete('gpx-3');
        await storedOrder(['gpx-1', 'gpx-2']);
        expect(collection!.getFileState('gpx-3')).toBeUndefined();
    });

    it('appends open files that the stored order lacks, also when a later order leaves one out', async () => {
        await connect(
            ['gpx-0', 'gpx-1', 'gpx-2'].map((id) => sampleFile(id, id)),
            { fileOrder: ['gpx-2', 'gpx-7'] },
        );
        await storedOrder(['gpx-2', 'gpx-0', 'gpx-1']);
        appSettings.fileOrder.set(['gpx-1', 'gpx-2']);
        await storedOrder(['gpx-1', 'gpx-2', 'gpx-0']);
        expect(await db!.settings.get('fileOrder')).toEqual(['gpx-1', 'gpx-2', 'gpx-0']);
    });

    it.each([
        [['a'], [], ['a']],
        [
            ['gpx-1', 'gpx-3'],
            ['gpx-3', 'gpx-1', 'gpx-3'],
            ['gpx-3', 'gpx-1'],
        ],
        [['gpx-10', 'gpx-9'], ['gpx-5'], ['gpx-9', 'gpx-10']],
    ])('reconciles the order of open files %j with %j', (open, order, expected) => {
        expect(reconcileFileOrder(order, new Set(open))).toEqual(expected);
    });

    it('builds frozen documents with anchors and serves them by id', async () => {
        await connect([sampleFile('gpx-0', 'Morning ride', 3)]);
        const file = collection!.getFile('gpx-0')!;
        expect(file).toBeInstanceOf(GPXFile);
        expect(Object.isFrozen(file.trk[0].trkseg[0].trkpt[1])).toBe(true);
        expect(file.trk[0].trkseg[0].anchorsComputed).toBe(true);
        const seen: string[] = [];
        collection!.forEach((id, f) => seen.push(`${id}:${f.metadata.name}`));
        expect(seen).toEqual(['gpx-0:Morning ride']);
        expect(collection!.size).toBe(1);
    });

    it('keeps a listed id without a record, without a document', async () => {
        await connect([sampleFile('gpx-0', 'a')], {}, ['gpx-0', 'gpx-1']);
        expect(collection!.size).toBe(2);
        expect(collection!.getFile('gpx-1')).toBeUndefined();
        const seen: string[] = [];
        collection!.forEach((id) => seen.push(id));
        expect(seen).toEqual(['gpx-0']);
    });

    it('takes embedded documents without a database, the first of each id only', () => {
        collection = new GPXFileStateCollection();
        collection.setEmbeddedFiles([
            sampleFile('e-1', 'first'),
            sampleFile('e-1', 'second'),
            sampleFile('e-2', 'other'),
        ]);
        expect(collection.getFile('e-1')!.metadata.name).toBe('first');
        expect(collection.size).toBe(2);
    });

    it('reports embedded documents replaced under the same ids as closed and opened again', () => {
        collection = new GPXFileStateCollection();
        collection.setEmbeddedFiles([sampleFile('e-1', 'old'), sampleFile('e-2', 'old')]);
        const events: string[] = [];
        const observer = new GPXFileStateCollectionObserver(
            (files) => {
                for (const [id, state] of files) events.push(`open ${id} ${state.file!.metadata.name}`);
            },
            (id) => events.push(`close ${id}`),
            () => {},
            collection,
        );
        events.length = 0;
        collection.setEmbeddedFiles([sampleFile('e-1', 'new')]);
        expect(events).toEqual(['close e-1', 'close e-2', 'open e-1 new']);
        observer.destroy();
    });
});

describe('GPXFileStateCollectionObserver', () => {
    it('reports the files already open at once, then additions and removals', async () => {
        const { db } = await connect([sampleFile('gpx-0', 'a'), sampleFile('gpx-1', 'b')]);
        const added: string[][] = [];
        const removed: string[] = [];
        const destroyed = vi.fn();
        const observer = new GPXFileStateCollectionObserver(
            (files) => added.push([...files.keys()]),
            (id) => removed.push(id),
            destroyed,
            collection,
        );
        expect(added).toEqual([['gpx-0', 'gpx-1']]);
        await db.fileids.put('gpx-5', 'gpx-5');
        await db.fileids.delete('gpx-0');
        await until(() => removed.length === 1 && added.length === 2);
        expect(added[1]).toEqual(['gpx-5']);
        expect(removed).toEqual(['gpx-0']);
        observer.destroy();
        expect(destroyed).toHaveBeenCalledOnce();
    });
});

describe('routing anchors', () => {
    it.each([
        [0, undefined, 0],
        [0, 1000, 13],
        [60, 1000, 12],
        [0, 0.001, 22],
        [0, 1e9, 0],
    ])('at latitude %d a deviation of %s m shows from zoom %d', (lat, distance, zoom) => {
        expect(computeAnchorZoom(lat, distance)).toBe(zoom);
    });

    function segmentOf(coordinates: [number, number][], anchors?: boolean): GPXFile {
        const file = new GPXFile({
            trk: [{ trkseg: [{ trkpt: coordinates.map(([lat, lon]) => ({ attributes: { lat, lon } })) }] }],
        });
        if (anchors) file.trk[0].trkseg[0].anchorsComputed = true;
        return file;
    }

    const marks = (segment: TrackSegment) => segment.trkpt.map((p) => (p.anchor ? p.anchorZoom : '-'));

    it('marks only the ends of a straight line', () => {
        const file = segmentOf([
            [0, 0],
            [0, 0.01],
            [0, 0.02],
        ]);
        updateAnchorPoints(file);
        expect(marks(file.trk[0].trkseg[0])).toEqual([0, '-', 0]);
    });

    it('gives a point 1 km off the line at the equator zoom 13', () => {
        // 1 km north of the middle of a line along the equator.
        const file = segmentOf([
            [0, -0.1],
            [1 / 111.195, 0],
            [0, 0.1],
        ]);
        updateAnchorPoints(file);
        expect(marks(file.trk[0].trkseg[0])).toEqual([0, 13, 0]);
    });

    it('keeps stored anchors and forces only the end points', () => {
        const file = segmentOf(
            [
                [0, -0.1],
                [1 / 111.195, 0],
                [0, 0.1],
            ],
            true,
        );
        updateAnchorPoints(file);
        expect(marks(file.trk[0].trkseg[0])).toEqual([0, '-', 0]);
    });
});
