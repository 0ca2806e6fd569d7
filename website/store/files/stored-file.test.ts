import '../test/helpers';
import Dexie from 'dexie';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { buildGPX, GPXFile, parseGPX, type TrackPoint } from 'gpx';
import type { GPXStatisticsTree } from './statistics-tree';
import { afterEach, describe, expect, it } from 'vitest';
import { realGPXDir } from '../../../gpx/test/fixtures';
import { Database, FIRST_SCHEMA } from '../db';
import { countWrittenBytes } from '../bench/written-bytes';
import { freshDatabase, until } from '../test/helpers';
import { openStore, sampleFile, untilLoaded, type OpenStore, discardStore } from '../test/store-fixture';
import { BLOCK_POINTS, blockKeys, encodeBlocks, planStoredFile, writeStoredFiles } from './stored-file';
import { builtDocument } from './built-document';
import { blockLength } from './point-block';

let store: OpenStore | undefined;

afterEach(async () => {
    store = await discardStore(store);
});

function realFile(): GPXFile {
    const file = parseGPX(readFileSync(join(realGPXDir, 'korita-zbevnica.gpx'), 'utf8'));
    file.id = 'gpx-0';
    return file;
}

/** Every point held in blocks, and whether each block is named by a stored record. */
async function storedPoints(db: Database): Promise<{ points: number; orphans: number }> {
    const named = new Set((await db.files.toArray()).flatMap((record) => blockKeys(record)));
    let points = 0;
    let orphans = 0;
    await db.points.each((block, cursor) => {
        points += blockLength(block);
        if (!named.has(cursor.primaryKey as string)) orphans++;
    });
    return { points, orphans };
}

async function change(s: OpenStore, edit: (file: GPXFile) => void): Promise<void> {
    await s.manager.applyToFile('gpx-0', edit);
    await s.manager.whenIdle();
    await untilLoaded(s);
}

describe('documents stored in parts', () => {
    it('a step writes the record and only the blocks its change touched', async () => {
        const db = freshDatabase();
        const written = countWrittenBytes(db);
        store = await openStore(db);
        const points = 5 * BLOCK_POINTS + 10;
        await store.manager.applyGlobal((draft) => void draft.set('gpx-0', sampleFile('gpx-0', 'long', points)));
        await store.manager.whenIdle();
        await untilLoaded(store);
        expect(await db.points.count()).toBe(6);
        const whole = written.bytes;
        // The first version read back carries the anchors the collection marked; the next change stores them.
        await change(store, (file) => void (file.metadata.desc = 'anchors stored'));

        // Adding the file wrote it twice (the step and the document); a crop's step keeps the removed points
        // (more than half of them here) and it writes the two blocks it cut in two.
        const cases: [string, (file: GPXFile) => void, number, number][] = [
            ['rename', (file) => void (file.metadata.name = 'renamed'), 0, 0.02],
            ['delete one point', (file) => file.replaceTrackPoints(0, 0, 2500, 2500, []), 1, 0.15],
            ['delete another point', (file) => file.replaceTrackPoints(0, 0, 10, 10, []), 1, 0.15],
            ['crop both ends', (file) => file.crop(1500, 3600), 2, 0.6],
        ];
        for (const [name, edit, newBlocks, share] of cases) {
            const before = new Set(await db.points.toCollection().primaryKeys());
            written.bytes = 0;
            await change(store, edit);
            const added = (await db.points.toCollection().primaryKeys()).filter((key) => !before.has(key));
            expect(added.length, name).toBeLessThanOrEqual(newBlocks);
            expect(written.bytes, name).toBeLessThan(whole * share);
            const file = store.collection.getFile('gpx-0')!;
            expect(await storedPoints(db), name).toEqual({ points: file.getNumberOfTrackPoints(), orphans: 0 });
            // The rebuilt document numbers its points again.
            expect(
                file.trk[0].trkseg[0].trkpt.every((point, index) => point.index === index),
                name,
            ).toBe(true);
        }
    });

    it('after a reverse and its undo, deleting a point writes one block again', async () => {
        const db = freshDatabase();
        store = await openStore(db);
        await store.manager.applyGlobal(
            (draft) => void draft.set('gpx-0', sampleFile('gpx-0', 'long', 5 * BLOCK_POINTS)),
        );
        await store.manager.whenIdle();
        await untilLoaded(store);
        await change(store, (file) => void (file.metadata.desc = 'anchors stored'));
        await change(store, (file) => file.reverse());
        await store.manager.undo();
        await store.manager.whenIdle();
        // The undo stored the first version's blocks again, dropped by the reverse: they count as held.
        const before = new Set(await db.points.toCollection().primaryKeys());
        await change(store, (file) => file.replaceTrackPoints(0, 0, 2500, 2500, []));
        const added = (await db.points.toCollection().primaryKeys()).filter((key) => !before.has(key));
        expect(added).toHaveLength(1);
        expect(await storedPoints(db)).toEqual({ points: 5 * BLOCK_POINTS - 1, orphans: 0 });
    });

    it('a change made as soon as a file is opened writes none of its blocks again', async () => {
        const db = freshDatabase();
        store = await openStore(db);
        const file = sampleFile('gpx-0', 'long', 3 * BLOCK_POINTS);
        const opened = store.manager.applyGlobal((draft) => void draft.set('gpx-0', file));
        const renamed = store.manager.applyToFile('gpx-0', (draft) => void (draft.metadata.name = 'renamed'));
        expect(await opened).toBe(true);
        const blocks = await db.points.toCollection().primaryKeys();
        expect(blocks).toHaveLength(3);
        expect(await renamed).toBe(true);
        await store.manager.whenIdle();
        expect(store.collection.getFile('gpx-0')!.metadata.name).toBe('renamed');
        expect(await db.points.toCollection().primaryKeys()).toEqual(blocks);
    });

    it('the collection keeps the points of segments a change left alone', async () => {
        const db = freshDatabase();
        store = await openStore(db);
        await store.manager.applyGlobal((draft) => void draft.set('gpx-0', realFile()));
        await store.manager.whenIdle();
        await untilLoaded(store);
        // The first version read back carries the anchors the collection marked; the next change stores them.
        await change(store, (file) => void (file.metadata.desc = 'anchors stored'));
        const before = store.collection.getFile('gpx-0')!;
        await change(store, (file) => file.replaceTrackPoints(1, 0, 5, 5, []));
        const after = store.collection.getFile('gpx-0')!;
        expect(after).not.toBe(before);
        expect(after.trk.map((track, t) => track.trkseg[0].trkpt === before.trk[t].trkseg[0].trkpt)).toEqual([
            true,
            false,
            true,
            true,
        ]);
        expect(after.trk[1].trkseg[0].trkpt).toHaveLength(before.trk[1].trkseg[0].trkpt.length - 1);
    });

    it('a change is shown as it was written, without reading it back; a restart reads the same document', async () => {
        const db = freshDatabase();
        store = await openStore(db);
        await store.manager.applyGlobal((draft) => void draft.set('gpx-0', realFile()));
        await store.manager.whenIdle();
        await untilLoaded(store);
        const statistics = (s: OpenStore, track: number) => {
            const segment = (
                s.collection.getStatistics('gpx-0')!.statistics.get(track) as GPXStatisticsTree
            ).statistics.get(0);
            return segment && 'global' in segment ? segment : undefined;
        };
        const before = [0, 1, 2, 3].map((track) => statistics(store!, track));
        const steps: [string, (file: GPXFile) => void][] = [
            ['reverse one track', (file) => file.reverseTrack(1)],
            ['delete one point', (file) => file.replaceTrackPoints(2, 0, 5, 5, [])],
        ];
        for (const [, edit] of steps) await change(store, edit);
        const shown = store.collection.getFile('gpx-0')!;
        // The version the step wrote is the one the collection shows and the next change starts from.
        expect(shown).toBe(store.manager.documents.get('gpx-0'));
        expect(Object.isFrozen(shown.trk[1].trkseg[0].trkpt[0])).toBe(true);
        for (const [t, track] of shown.trk.entries()) {
            expect(track._data.trackIndex).toBe(t);
            expect(track.trkseg[0].trkpt.every((point, index) => point._data.index === index)).toBe(true);
        }
        // Segments the steps left alone keep their statistics; the changed ones are measured again.
        expect([0, 1, 2, 3].map((track) => statistics(store!, track) === before[track])).toEqual([
            true,
            false,
            false,
            true,
        ]);
        await store.manager.undo();
        await store.manager.whenIdle();
        // Undo gives the segment back its points (a new list of them), measured as before.
        expect(statistics(store, 2)!.global).toEqual(before[2]!.global);

        const text = buildGPX(store.collection.getFile('gpx-0')!);
        store.close();
        store = await openStore(new Database(db.name));
        await untilLoaded(store);
        expect(buildGPX(store.collection.getFile('gpx-0')!)).toBe(text);
        await store.manager.redo();
        await store.manager.whenIdle();
        expect(buildGPX(store.collection.getFile('gpx-0')!)).toBe(buildGPX(shown));
    });

    it('undo and redo of a reverse give back the very versions shown, statistics too; a restart replays it', async () => {
        const db = freshDatabase();
        store = await openStore(db);
        await store.manager.applyGlobal((draft) => void draft.set('gpx-0', realFile()));
        await store.manager.whenIdle();
        await untilLoaded(store);
        const shown = (s: OpenStore) => {
            const file = s.collection.getFile('gpx-0')!;
            const tree = s.collection.getStatistics('gpx-0')!;
            const segments = file.trk.map((_, t) => (tree.statistics.get(t) as GPXStatisticsTree).statistics.get(0));
            return { file, segments, text: buildGPX(file) };
        };
        const original = shown(store);
        await change(store, (file) => file.reverse());
        const reversed = shown(store);
        expect(reversed.text).not.toBe(original.text);
        for (const [step, expected] of [
            [() => store!.manager.undo(), original],
            [() => store!.manager.redo(), reversed],
            [() => store!.manager.undo(), original],
        ] as const) {
            await step();
            await store.manager.whenIdle();
            const now = shown(store);
            expect(now.file).toBe(expected.file);
            expect(now.file).toBe(store.manager.documents.get('gpx-0'));
            now.segments.forEach((statistics, t) => expect(statistics).toBe(expected.segments[t]));
            expect(now.text).toBe(expected.text);
        }

        store.close();
        store = await openStore(new Database(db.name));
        await untilLoaded(store);
        expect(shown(store).text).toBe(original.text);
        await store.manager.redo();
        await store.manager.whenIdle();
        expect(shown(store).text).toBe(reversed.text);
        await store.manager.undo();
        await store.manager.whenIdle();
        expect(shown(store).text).toBe(original.text);
    });

    it('removes the blocks of a closed file, and brings them back on undo', async () => {
        const db = freshDatabase();
        store = await openStore(db);
        await store.manager.applyGlobal((draft) => void draft.set('gpx-0', realFile()));
        await store.manager.whenIdle();
        await untilLoaded(store);
        const original = buildGPX(store.collection.getFile('gpx-0')!);
        await store.manager.applyGlobal((draft) => void draft.delete('gpx-0'));
        await store.manager.whenIdle();
        expect(await db.points.count()).toBe(0);
        await store.manager.undo();
        await store.manager.whenIdle();
        await untilLoaded(store);
        expect(buildGPX(store.collection.getFile('gpx-0')!)).toBe(original);
        expect((await storedPoints(db)).orphans).toBe(0);
    });
});

describe('a long segment is written behind the view', () => {
    it('is encoded a slice at a time, with the page running other tasks between slices', async () => {
        // Long enough that encoding it takes many slices even on a fast machine.
        const blocks = 240;
        const file = builtDocument(sampleFile('gpx-0', 'long', blocks * BLOCK_POINTS));
        const plan = planStoredFile('gpx-0', file, 'r');
        let tasks = 0;
        let running = true;
        const task = () => {
            tasks++;
            if (running) setTimeout(task, 0);
        };
        setTimeout(task, 0);
        await encodeBlocks(plan);
        running = false;
        expect(plan.encoded.size).toBe(blocks);
        expect(tasks).toBeGreaterThan(0);
        // What was encoded ahead is what the transaction writes.
        const db = freshDatabase();
        await db.transaction('rw', [db.points, db.files], () => writeStoredFiles(db, new Map([['gpx-0', plan]])));
        expect(await db.points.get([...plan.blocks.keys()][0])).toEqual([...plan.encoded.values()][0]);
        db.close();
        await db.delete();
    });
});

describe('a segment is split into stored blocks and new ones', () => {
    it('new points go to blocks of at most BLOCK_POINTS, in order, wherever they lie among stored blocks', async () => {
        const file = sampleFile('gpx-0', 'long', 3 * BLOCK_POINTS);
        const stored = file.trk[0].trkseg[0].trkpt;
        planStoredFile('gpx-0', file, 'r').remember();
        const fresh = sampleFile('gpx-0', 'fresh', 1500).trk[0].trkseg[0].trkpt;
        const cases: [string, TrackPoint[], string[]][] = [
            [
                'between',
                [...stored.slice(0, 1000), ...fresh, ...stored.slice(2000)],
                ['1000', 'new 1000', 'new 500', '1000'],
            ],
            ['first', [...fresh, ...stored.slice(1000)], ['new 1000', 'new 500', '1000', '1000']],
            ['last', [...stored.slice(0, 2000), ...fresh], ['1000', '1000', 'new 1000', 'new 500']],
            ['only', fresh, ['new 1000', 'new 500']],
            ['a stored block cut', [...stored.slice(0, 1500), ...stored.slice(2000)], ['1000', 'new 500', '1000']],
        ];
        for (const [name, points, blocks] of cases) {
            file.trk[0].trkseg[0].trkpt = points;
            const plan = planStoredFile('gpx-0', file, 'r');
            const keys = blockKeys(plan.record);
            const held = keys.map((key) => plan.blocks.get(key) ?? plan.reused.get(key) ?? []);
            expect(
                keys.map((key, k) => `${plan.blocks.has(key) ? 'new ' : ''}${held[k].length}`),
                name,
            ).toEqual(blocks);
            expect(held.flat(), name).toEqual(points);
            expect(
                held.flat().every((point, k) => point === points[k]),
                name,
            ).toBe(true);
        }
    });
});

describe('blocks belong to their file', () => {
    it('a version stored again reuses the blocks it was stored in, and only in its own file', async () => {
        const file = sampleFile('gpx-0', 'long', 3 * BLOCK_POINTS);
        const points = Object.freeze(file.trk[0].trkseg[0].trkpt);
        file.trk[0].trkseg[0].trkpt = points as TrackPoint[];
        const first = planStoredFile('gpx-0', file, 'r1');
        first.remember();
        // Another version in between, as a reverse before its undo.
        const other = sampleFile('gpx-0', 'other', 3 * BLOCK_POINTS);
        other.trk[0].trkseg[0].trkpt = Object.freeze(other.trk[0].trkseg[0].trkpt) as TrackPoint[];
        planStoredFile('gpx-0', other, 'r2').remember();

        const again = planStoredFile('gpx-0', file, 'r3');
        expect(blockKeys(again.record)).toEqual(blockKeys(first.record));
        expect(again.blocks.size).toBe(0);
        expect([...again.reused.values()].flat().every((point, k) => point === points[k])).toBe(true);

        const elsewhere = planStoredFile('gpx-1', file, 'r4');
        expect(blockKeys(elsewhere.record).every((key) => key.startsWith('gpx-1/'))).toBe(true);
        expect(elsewhere.reused.size).toBe(0);
    });

    it('a segment moved to another file keeps its points when its first file is closed', async () => {
        const db = freshDatabase();
        store = await openStore(db);
        await store.manager.applyGlobal((draft) => {
            draft.set('gpx-0', realFile());
            draft.set('gpx-1', sampleFile('gpx-1', 'target'));
        });
        await store.manager.whenIdle();
        await untilLoaded(store);
        await change(store, (file) => void (file.metadata.desc = 'anchors stored'));
        const moved = store.collection.getFile('gpx-0')!.trk[1].trkseg[0];
        // The very point objects move, as a move between files hands them over.
        await store.manager.applyToFile('gpx-1', (file) => file.replaceTrackSegments(0, 0, 0, [moved]));
        await store.manager.applyGlobal((draft) => void draft.delete('gpx-0'));
        await store.manager.whenIdle();
        store.close();

        store = await openStore(new Database(db.name));
        await untilLoaded(store);
        const target = store.collection.getFile('gpx-1')!;
        expect(moved.trkpt.length).toBeGreaterThan(BLOCK_POINTS / 10);
        expect(target.trk[0].trkseg[0].trkpt.map((point) => point.getCoordinates())).toEqual(
            moved.trkpt.map((point) => point.getCoordinates()),
        );
        expect(await storedPoints(store.db)).toEqual({ points: moved.trkpt.length, orphans: 0 });
    });
});

describe('a database of the first version', () => {
    it('opens with its files and history, and its next change stores the file in parts', async () => {
        const name = freshDatabase().name;
        const fixture = realFile();
        const renamed = new GPXFile(fixture);
        renamed.metadata.name = 'renamed';
        // What the first version wrote: whole documents, and steps in the same patch form.
        const old = new Dexie(name);
        old.version(1).stores(FIRST_SCHEMA);
        await old.table('fileids').put('gpx-0', 'gpx-0');
        await old.table('files').put(renamed, 'gpx-0');
        const step = {
            patch: [{ op: 'replace', path: ['gpx-0', 'metadata', 'name'], value: 'renamed' }],
            inversePatch: [{ op: 'replace', path: ['gpx-0', 'metadata', 'name'], value: fixture.metadata.name }],
            index: 0,
        };
        await old.table('patches').put(step, 0);
        await old.table('settings').put(0, 'patchIndex');
        old.close();

        store = await openStore(new Database(name));
        await untilLoaded(store);
        expect(store.collection.getFile('gpx-0')!.metadata.name).toBe('renamed');
        expect(store.collection.getFile('gpx-0')!.getNumberOfTrackPoints()).toBe(fixture.getNumberOfTrackPoints());
        await store.manager.undo();
        await store.manager.whenIdle();
        await until(() => store!.collection.getFile('gpx-0')?.metadata.name === fixture.metadata.name);
        expect(buildGPX(store.collection.getFile('gpx-0')!)).toBe(buildGPX(new GPXFile(fixture)));
        const record = (await store.db.files.get('gpx-0')) as { trk: { trkseg: { trkpt?: unknown }[] }[] };
        expect(record.trk.every((track) => track.trkseg.every((segment) => segment.trkpt === undefined))).toBe(true);
        expect(await storedPoints(store.db)).toEqual({ points: fixture.getNumberOfTrackPoints(), orphans: 0 });
    });
});
