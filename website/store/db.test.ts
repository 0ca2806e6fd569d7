import './test/helpers';
import Dexie from 'dexie';
import { buildGPX } from 'gpx';
import { afterEach, describe, expect, it } from 'vitest';
import { Database, FIRST_SCHEMA } from './db';
import { blockKeys, BLOCK_POINTS } from './files/stored-file';
import { freshDatabase } from './test/helpers';
import { discardStore, names, openStore, sampleFile, untilLoaded, type OpenStore } from './test/store-fixture';

let store: OpenStore | undefined;

afterEach(async () => {
    store = await discardStore(store);
});

/** The database as the second version declared it, steps indexed on their patches. */
function secondVersion(name: string): Database {
    const db = new Dexie(name, { cache: 'immutable' });
    db.version(1).stores(FIRST_SCHEMA);
    db.version(2).stores({ points: '' });
    return db as Database;
}

/** The index names the browser's own store of steps holds. */
async function stepIndexes(db: Database): Promise<string[]> {
    await db.open();
    return [...db.backendDB().transaction('patches').objectStore('patches').indexNames];
}

async function reopened(name: string): Promise<OpenStore> {
    const s = await openStore(new Database(name));
    await untilLoaded(s);
    return s;
}

describe('a database of the second version', () => {
    it('opens with its files, blocks and steps; undo and redo go on across restarts', async () => {
        const name = freshDatabase().name;
        const file = sampleFile('gpx-0', 'long', 2 * BLOCK_POINTS + 10);
        store = await openStore(secondVersion(name));
        await store.manager.applyGlobal((draft) => void draft.set('gpx-0', file));
        await store.manager.whenIdle();
        await untilLoaded(store);
        const original = buildGPX(store.collection.getFile('gpx-0')!);
        await store.manager.applyToFile('gpx-0', (draft) => void (draft.metadata.name = 'renamed'));
        await store.manager.whenIdle();
        const blocks = blockKeys(await store.db.files.get('gpx-0'));
        expect(await stepIndexes(store.db)).toEqual(['patch']);
        store.close();

        store = await reopened(name);
        expect(await stepIndexes(store.db)).toEqual([]);
        expect(names(store)).toEqual({ 'gpx-0': 'renamed' });
        expect(blockKeys(await store.db.files.get('gpx-0'))).toEqual(blocks);
        expect(await store.db.patches.toCollection().primaryKeys()).toEqual([0, 1]);
        await store.manager.undo();
        await store.manager.whenIdle();
        expect(names(store)).toEqual({ 'gpx-0': 'long' });
        await store.manager.undo();
        await store.manager.whenIdle();
        expect(names(store)).toEqual({});
        expect(await store.db.points.count()).toBe(0);
        store.close();

        store = await reopened(name);
        await store.manager.redo();
        await store.manager.whenIdle();
        await untilLoaded(store);
        expect(buildGPX(store.collection.getFile('gpx-0')!)).toBe(original);
        await store.manager.redo();
        await store.manager.whenIdle();
        expect(names(store)).toEqual({ 'gpx-0': 'renamed' });
        expect(await store.db.patches.toCollection().primaryKeys()).toEqual([0, 1]);
    });
});
