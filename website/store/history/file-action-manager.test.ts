import '../test/helpers';
import { GPXFile, ListFileItem, Track, Waypoint } from 'gpx';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { get } from 'svelte/store';
import { Database } from '../db';
import { provideToast, type Toast } from '../../shell/ports/toast';
import { appSettings } from '../settings/app-settings';
import { freshDatabase, settle, until } from '../test/helpers';
import { onWrite, quotaExceeded } from '../test/write-hook';
import {
    names,
    openStore,
    sampleFile,
    untilLoaded,
    waypoint,
    type OpenStore,
    discardStore,
} from '../test/store-fixture';
import { MAX_PATCHES } from './stored-steps';

let store: OpenStore | undefined;

afterEach(async () => {
    store = await discardStore(store);
});

async function opened(db: Database = freshDatabase()): Promise<OpenStore> {
    store = await openStore(db);
    return store;
}

async function stepKeys(db: Database): Promise<number[]> {
    return (await db.patches.toCollection().primaryKeys()) as number[];
}

async function position(db: Database): Promise<unknown> {
    return db.settings.get('patchIndex');
}

function rename(s: OpenStore, id: string, name: string) {
    return s.manager.applyToFile(id, (file) => {
        file.metadata.name = name;
    });
}

describe('the undo history', () => {
    it('starts empty: neither undo nor redo', async () => {
        const s = await opened();
        await settle();
        expect(get(s.manager.patchIndex)).toBe(-1);
        expect(get(s.manager.canUndo)).toBe(false);
        expect(get(s.manager.canRedo)).toBe(false);
        expect(await s.manager.undo()).toBe(false);
    });

    it('has undo and redo current as soon as a step, an undo or a redo has ended', async () => {
        const s = await opened();
        await s.manager.applyGlobal((draft) => {
            draft.set('gpx-0', sampleFile('gpx-0', 'Morning ride'));
        });
        await rename(s, 'gpx-0', 'Evening ride');
        expect([get(s.manager.patchIndex), get(s.manager.canUndo), get(s.manager.canRedo)]).toEqual([1, true, false]);
        await s.manager.undo();
        expect([get(s.manager.patchIndex), get(s.manager.canUndo), get(s.manager.canRedo)]).toEqual([0, true, true]);
        await s.manager.redo();
        expect([get(s.manager.patchIndex), get(s.manager.canRedo)]).toEqual([1, false]);
    });

    it('records adding a file as an add at its id, and undoing it closes the file', async () => {
        const s = await opened();
        await s.manager.applyGlobal((draft) => {
            draft.set('gpx-0', sampleFile('gpx-0', 'Morning ride'));
        });
        await s.manager.whenIdle();
        const step = await s.db.patches.get(0);
        expect(step?.index).toBe(0);
        expect(step?.patch.map((p) => [p.op, p.path])).toEqual([['add', ['gpx-0']]]);
        expect(step?.inversePatch.map((p) => [p.op, p.path])).toEqual([['remove', ['gpx-0']]]);
        expect(await s.db.fileids.get('gpx-0')).toBe('gpx-0');
        expect(names(s)).toEqual({ 'gpx-0': 'Morning ride' });
        await until(() => get(appSettings.fileOrder).join() === 'gpx-0', 'file order lists the new file');
        await until(() => get(s.manager.canUndo));

        await s.manager.undo();
        await s.manager.whenIdle();
        expect(await s.db.fileids.count()).toBe(0);
        expect(await s.db.files.count()).toBe(0);
        expect(s.collection.size).toBe(0);
        await until(() => get(appSettings.fileOrder).length === 0, 'file order emptied');
        await until(() => get(s.manager.canRedo) && !get(s.manager.canUndo));
    });

    // Each row: the actions, then the stored step keys and the position they leave.
    it.each([
        ['one change', ['c'], [0], 0],
        ['a change, undo, a change: the redo branch is replaced', ['c', 'u', 'c'], [0], 0],
        ['three changes, two undos, redo', ['c', 'c', 'c', 'u', 'u', 'r'], [0, 1, 2], 1],
        ['undo and redo past the ends do nothing', ['c', 'u', 'u', 'r', 'r'], [0], 0],
        ['a change that changes nothing keeps the redo branch', ['c', 'c', 'u', 'n'], [0, 1], 0],
        [
            `${MAX_PATCHES + 1} changes keep the last ${MAX_PATCHES}`,
            Array(MAX_PATCHES + 1).fill('c'),
            range(1, 100),
            100,
        ],
        [
            '100 changes, 50 undos, a change: only the redo branch goes',
            [...Array(100).fill('c'), ...Array(50).fill('u'), 'c'],
            range(0, 50),
            50,
        ],
        [
            '100 changes, 1 undo, 2 changes: the oldest step makes room',
            [...Array(100).fill('c'), 'u', 'c', 'c'],
            range(1, 100),
            100,
        ],
    ])(
        '%s',
        async (_name, actions, keys, index) => {
            const s = await opened();
            await s.manager.applyGlobal((draft) => void draft.set('gpx-0', sampleFile('gpx-0', 'start')));
            await s.manager.whenIdle();
            await s.db.patches.clear();
            await s.db.settings.put(-1, 'patchIndex');
            let counter = 0;
            for (const action of actions) {
                if (action === 'c') await rename(s, 'gpx-0', `name ${++counter}`);
                else if (action === 'n') await s.manager.applyToFile('gpx-0', () => {});
                else if (action === 'u') await s.manager.undo();
                else await s.manager.redo();
            }
            await s.manager.whenIdle();
            expect(await stepKeys(s.db)).toEqual(keys);
            expect(await position(s.db)).toBe(index);
            await until(() => get(s.manager.patchIndex) === index);
            expect(get(s.manager.canUndo)).toBe(true);
        },
        30_000,
    );

    it('writes only the files a change touched', async () => {
        const s = await opened();
        await s.manager.applyGlobal((draft) => {
            draft.set('gpx-0', sampleFile('gpx-0', 'a'));
            draft.set('gpx-1', sampleFile('gpx-1', 'b'));
        });
        await s.manager.whenIdle();
        const put = vi.spyOn(s.db.files, 'bulkPut');
        await s.manager.applyToFile('gpx-1', (file) => file.replaceTracks(1, 0, [new Track()]));
        expect(put.mock.calls.map((call) => call[1])).toEqual([['gpx-1']]);
        const step = await s.db.patches.get(1);
        expect(new Set(step!.patch.map((p) => p.path[0]))).toEqual(new Set(['gpx-1']));
    });
});

describe('changes issued in quick succession', () => {
    it('run one after another: no edit is lost, no inverse applied twice', async () => {
        const s = await opened();
        await s.manager.applyGlobal((draft) => void draft.set('gpx-0', sampleFile('gpx-0', 'start')));
        const issued = [];
        for (let k = 0; k < 6; k++) {
            issued.push(
                s.manager.applyToFile('gpx-0', (file) =>
                    file.replaceWaypoints(file.wpt.length, file.wpt.length - 1, [waypoint(`w${k}`)]),
                ),
            );
        }
        issued.push(s.manager.undo(), s.manager.undo());
        issued.push(s.manager.applyToFile('gpx-0', (file) => file.replaceWaypoints(0, -1, [waypoint('first')])));
        issued.push(s.manager.undo(), s.manager.redo());
        await Promise.all(issued);
        await s.manager.whenIdle();
        const waypointNames = (file: GPXFile | undefined) => file?.wpt.map((w) => w.name);
        const expected = ['first', 'w0', 'w1', 'w2', 'w3'];
        expect(waypointNames(s.collection.getFile('gpx-0'))).toEqual(expected);
        expect(waypointNames(s.manager.documents.get('gpx-0'))).toEqual(expected);
        expect(await stepKeys(s.db)).toEqual([0, 1, 2, 3, 4, 5]);
        expect(await position(s.db)).toBe(5);
    });

    it('keeps documents in its map, also after undo and redo', async () => {
        const s = await opened();
        await s.manager.applyGlobal((draft) => void draft.set('gpx-0', sampleFile('gpx-0', 'a', 4, 2)));
        await s.manager.applyToFile('gpx-0', (file) => file.replaceTrackPoints(0, 0, 1, 2, []));
        await s.manager.applyToFile('gpx-0', (file) => file.replaceWaypoints(0, 0, []));
        for (const action of ['undo', 'undo', 'redo'] as const) {
            await s.manager[action]();
            const file = s.manager.documents.get('gpx-0')!;
            expect(file).toBeInstanceOf(GPXFile);
            expect(file.trk[0]).toBeInstanceOf(Track);
            expect(file.wpt.every((w) => w instanceof Waypoint)).toBe(true);
            expect(Object.isFrozen(file)).toBe(true);
        }
        await s.manager.whenIdle();
        expect(s.manager.documents.get('gpx-0')!.getNumberOfTrackPoints()).toBe(2);
    });
});

describe('every document is stored under its own key', () => {
    it('a copy carrying another file id neither overwrites nor loses that file', async () => {
        const s = await opened();
        await s.manager.applyGlobal((draft) => void draft.set('gpx-0', sampleFile('gpx-0', 'original')));
        await s.manager.applyGlobal((draft) => {
            const copy = s.collection.getFile('gpx-0')!.clone();
            copy.metadata.name = 'copy';
            draft.set('gpx-1', copy);
            draft.set('gpx-2', draft.get('gpx-0')!);
        });
        await s.manager.whenIdle();
        expect(names(s)).toEqual({ 'gpx-0': 'original', 'gpx-1': 'copy', 'gpx-2': 'original' });
        for (const id of ['gpx-0', 'gpx-1', 'gpx-2']) {
            expect(((await s.db.files.get(id)) as { _data: { id: string } })._data.id).toBe(id);
            expect(s.collection.getFile(id)!.id).toBe(id);
        }
    });
});

describe('a write that fails', () => {
    it('leaves database and memory as they were and tells the user', async () => {
        const db = freshDatabase();
        let failFiles = false;
        onWrite(db, (name) => {
            if (failFiles && name === 'files') throw quotaExceeded();
        });
        const errors: string[] = [];
        const toast: Toast = { success() {}, info() {}, warning() {}, error: (text) => errors.push(text) };
        provideToast(toast);
        const consoleError = vi.spyOn(console, 'error').mockImplementation(() => {});
        const s = await opened(db);
        await s.manager.applyGlobal((draft) => void draft.set('gpx-0', sampleFile('gpx-0', 'kept')));
        await s.manager.whenIdle();
        const before = s.manager.documents.get('gpx-0');
        const selected = [new ListFileItem('gpx-0')];
        s.selection.set(selected);

        failFiles = true;
        const saved = await rename(s, 'gpx-0', 'lost');
        failFiles = false;

        expect(saved).toBe(false);
        expect(errors).toHaveLength(1);
        expect(await stepKeys(db)).toEqual([0]);
        expect(await position(db)).toBe(0);
        expect(((await db.files.get('gpx-0')) as { metadata: { name: string } }).metadata.name).toBe('kept');
        expect(s.manager.documents.get('gpx-0')).toBe(before);
        expect(s.collection.getFile('gpx-0')).toBe(before);
        // The step was shown at once; taking it back puts the selection back as it was.
        expect(s.selection.selected()).toBe(selected);

        // The next change starts from the state that was kept.
        await s.manager.applyToFile('gpx-0', (file) => void (file.metadata.desc = 'later'));
        await s.manager.whenIdle();
        expect(s.collection.getFile('gpx-0')!.metadata).toMatchObject({ name: 'kept', desc: 'later' });
        expect(await stepKeys(db)).toEqual([0, 1]);
        consoleError.mockRestore();
        provideToast({ success() {}, info() {}, warning() {}, error() {} });
    });
});

describe('after a restart', () => {
    it('the open files and the undo position come back, and undo restores the state before the last change', async () => {
        const db = freshDatabase();
        const first = await openStore(db);
        await first.manager.applyGlobal((draft) => {
            draft.set('gpx-0', sampleFile('gpx-0', 'a'));
            draft.set('gpx-1', sampleFile('gpx-1', 'b'));
        });
        await rename(first, 'gpx-1', 'b renamed');
        await rename(first, 'gpx-0', 'a renamed');
        await first.manager.whenIdle();
        first.close();

        const s = await opened(new Database(db.name));
        // Undo issued at once waits until every open file has been read back.
        const undone = s.manager.undo();
        await untilLoaded(s);
        expect(await undone).toBe(true);
        await s.manager.whenIdle();
        expect(names(s)).toEqual({ 'gpx-0': 'a', 'gpx-1': 'b renamed' });
        expect(await position(s.db)).toBe(1);
        await s.manager.redo();
        await s.manager.whenIdle();
        expect(names(s)).toEqual({ 'gpx-0': 'a renamed', 'gpx-1': 'b renamed' });
    });
});

function range(from: number, to: number): number[] {
    return Array.from({ length: to - from + 1 }, (_, i) => from + i);
}
