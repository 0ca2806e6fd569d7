import '../test/helpers';
import { get } from 'svelte/store';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { Database } from '../db';
import { storeText } from '../messages';
import { provideToast } from '../../shell/ports/toast';
import { appSettings } from '../settings/app-settings';
import { freshDatabase, until } from '../test/helpers';
import { onWrite, quotaExceeded } from '../test/write-hook';
import { names, openStore, sampleFile, untilLoaded, type OpenStore } from '../test/store-fixture';
import type { DraftMap } from './file-action-manager';

let stores: OpenStore[] = [];

afterEach(async () => {
    for (const store of stores.reverse()) store.close();
    if (stores.length > 0) await new Database(stores[0].db.name).delete();
    stores = [];
    provideToast({ success() {}, info() {}, warning() {}, error() {} });
});

/** Two editor windows over one database, each with its own collection and manager. */
async function twoWindows(db: Database = freshDatabase()): Promise<[OpenStore, OpenStore]> {
    const first = await openStore(db);
    const second = await openStore(new Database(db.name));
    stores = [first, second];
    return [first, second];
}

/** The smallest id this window believes free, as each window counts from its own memory. */
function freshId(draft: DraftMap): string {
    let k = 0;
    while (draft.has(`gpx-${k}`)) k++;
    return `gpx-${k}`;
}

function open(window: OpenStore, name: string): Promise<string | undefined> {
    let id: string | undefined;
    return window.manager
        .applyGlobal(
            (draft) => {
                id = freshId(draft);
                draft.set(id, sampleFile(id, name));
            },
            (renames) => (id = renames.get(id!) ?? id),
        )
        .then((saved) => (saved ? id : undefined));
}

function duplicate(window: OpenStore, source: string, name: string): Promise<boolean> {
    return window.manager.applyGlobal((draft) => {
        const copy = draft.get(source)!.clone();
        const id = freshId(draft);
        copy.id = id;
        copy.metadata.name = name;
        draft.set(id, copy);
    });
}

async function storedNames(db: Database): Promise<Record<string, string>> {
    const result: Record<string, string> = {};
    for (const record of (await db.files.toArray()) as { _data: { id: string }; metadata: { name: string } }[]) {
        result[record._data.id] = record.metadata.name;
    }
    return result;
}

describe('two windows on one database', () => {
    it('opening and duplicating at the same moment, round after round, loses nothing', async () => {
        const [a, b] = await twoWindows();
        const expected = new Set<string>();
        for (let round = 0; round < 6; round++) {
            const [idA, idB] = await Promise.all([open(a, `a${round}`), open(b, `b${round}`)]);
            expect(idA).not.toBe(idB);
            expected.add(`a${round}`).add(`b${round}`);
            const stored = await storedNames(a.db);
            // Each window learns the id its file was stored under.
            expect([stored[idA!], stored[idB!]]).toEqual([`a${round}`, `b${round}`]);
            await Promise.all([untilLoaded(a), untilLoaded(b)]);
            await Promise.all([duplicate(a, idA!, `a${round} copy`), duplicate(b, idB!, `b${round} copy`)]);
            expected.add(`a${round} copy`).add(`b${round} copy`);
            await Promise.all([untilLoaded(a), untilLoaded(b)]);
        }
        const stored = await storedNames(a.db);
        expect(new Set(Object.values(stored))).toEqual(expected);
        expect(Object.keys(stored)).toHaveLength(expected.size);
        // Every stored file is listed, and each window shows every file, the other's included.
        expect(new Set(await a.db.fileids.toArray())).toEqual(new Set(Object.keys(stored)));
        expect(new Set((await a.db.settings.get('fileOrder')) as string[])).toEqual(new Set(Object.keys(stored)));
        await until(
            () => Object.keys(names(a)).length === expected.size && Object.keys(names(b)).length === expected.size,
        );
        expect(names(a)).toEqual(stored);
        expect(names(b)).toEqual(stored);
    });

    it('an undo that would put a file back over one stored outside this history is refused', async () => {
        const errors: string[] = [];
        provideToast({ success() {}, info() {}, warning() {}, error: (text) => errors.push(text) });
        const consoleError = vi.spyOn(console, 'error').mockImplementation(() => {});
        const [a] = await twoWindows();
        await open(a, 'first');
        await a.manager.applyGlobal((draft) => void draft.delete('gpx-0'));
        await a.manager.whenIdle();
        // A window whose steps are not in this history (an older build, say) stores its own gpx-0.
        await a.db.transaction('rw', a.db.fileids, a.db.files, async () => {
            await a.db.fileids.put('gpx-0', 'gpx-0');
            await a.db.files.put(JSON.parse(JSON.stringify(sampleFile('gpx-0', 'other window'))), 'gpx-0');
        });
        await until(() => names(a)['gpx-0'] === 'other window');
        await untilLoaded(a);

        expect(await a.manager.undo()).toBe(false);
        expect(errors).toEqual([storeText('file_id_taken')]);
        expect(await storedNames(a.db)).toEqual({ 'gpx-0': 'other window' });
        expect(await a.db.settings.get('patchIndex')).toBe(1);
        consoleError.mockRestore();
    });
});

describe('two windows editing the same file', () => {
    const rename = (window: OpenStore, name: string) =>
        window.manager.applyToFile('gpx-0', (file) => void (file.metadata.name = name));

    async function sharedFile(): Promise<{ a: OpenStore; b: OpenStore; errors: string[] }> {
        const errors: string[] = [];
        provideToast({ success() {}, info() {}, warning() {}, error: (text) => errors.push(text) });
        const [a, b] = await twoWindows();
        await open(a, 'shared');
        await until(() => names(b)['gpx-0'] === 'shared');
        await Promise.all([untilLoaded(a), untilLoaded(b)]);
        return { a, b, errors };
    }

    it('at the same moment: one edit is saved, the other is refused and told, and both show the stored file', async () => {
        const consoleError = vi.spyOn(console, 'error').mockImplementation(() => {});
        const { a, b, errors } = await sharedFile();
        const saved = await Promise.all([rename(a, 'from a'), rename(b, 'from b')]);
        const stored = (await storedNames(a.db))['gpx-0'];
        // Whichever write came first is kept; the other window says so and reports no success.
        expect(saved.filter(Boolean)).toHaveLength(1);
        expect(stored).toBe(saved[0] ? 'from a' : 'from b');
        expect(errors).toEqual([storeText('changed_elsewhere')]);
        await until(() => names(a)['gpx-0'] === stored && names(b)['gpx-0'] === stored);
        // The refused window edits on from the stored version.
        const loser = saved[0] ? b : a;
        expect(await rename(loser, 'after')).toBe(true);
        expect((await storedNames(a.db))['gpx-0']).toBe('after');
        await until(() => names(a)['gpx-0'] === 'after' && names(b)['gpx-0'] === 'after');
        consoleError.mockRestore();
    });

    it('one after the other: both are saved, each on top of the other', async () => {
        const { a, b, errors } = await sharedFile();
        expect(await rename(a, 'from a')).toBe(true);
        await until(() => names(b)['gpx-0'] === 'from a');
        await untilLoaded(b);
        expect(await rename(b, 'from b')).toBe(true);
        await until(() => names(a)['gpx-0'] === 'from b');
        expect((await storedNames(a.db))['gpx-0']).toBe('from b');
        expect(errors).toEqual([]);
    });
});

/** A database whose writes fail with the browser's quota error while `full` holds for the request. */
function databaseFillingUp(full: (table: string, keys: unknown[] | undefined) => boolean): Database {
    const db = freshDatabase();
    onWrite(db, (name, request) => {
        if (request.type === 'put' && full(name, request.keys as unknown[] | undefined)) throw quotaExceeded();
    });
    return db;
}

describe('a full disk', () => {
    it.each([
        [
            'the file order',
            (table: string, keys: unknown[] | undefined) => table === 'settings' && !!keys?.includes('fileOrder'),
        ],
        ['the document', (table: string) => table === 'files'],
    ])(
        'refusing %s refuses the whole step: every stored file stays listed, and the user is told',
        async (_, refused) => {
            let full = false;
            const db = databaseFillingUp((table, keys) => full && refused(table, keys));
            const errors: string[] = [];
            provideToast({ success() {}, info() {}, warning() {}, error: (text) => errors.push(text) });
            const consoleError = vi.spyOn(console, 'error').mockImplementation(() => {});
            const store = await openStore(db);
            stores = [store];
            await open(store, 'kept');
            await untilLoaded(store);
            const steps = await db.patches.count();

            full = true;
            expect(await open(store, 'refused')).toBeUndefined();
            full = false;

            expect(errors).toEqual([storeText('storage_full')]);
            expect(await storedNames(db)).toEqual({ 'gpx-0': 'kept' });
            expect(await db.fileids.toArray()).toEqual(['gpx-0']);
            expect(await db.settings.get('fileOrder')).toEqual(['gpx-0']);
            expect(await db.patches.count()).toBe(steps);
            expect(names(store)).toEqual({ 'gpx-0': 'kept' });
            consoleError.mockRestore();

            // After a restart the same: nothing stored unlisted, and the next step is stored and listed.
            store.close();
            const reopened = await openStore(new Database(db.name));
            stores = [reopened];
            await untilLoaded(reopened);
            expect(get(appSettings.fileOrder)).toEqual(['gpx-0']);
            expect(await open(reopened, 'later')).toBe('gpx-1');
            expect(await reopened.db.settings.get('fileOrder')).toEqual(['gpx-0', 'gpx-1']);
        },
    );
});
