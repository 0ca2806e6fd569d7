import '../test/helpers';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { buildGPX, GPXFile, ListTrackItem, parseGPX } from 'gpx';
import { get } from 'svelte/store';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { realGPXDir } from '../../../gpx/test/fixtures';
import { Database } from '../db';
import { storeText } from '../messages';
import { provideToast } from '../../shell/ports/toast';
import { SelectionStore } from '../selection/selection';
import { freshDatabase, until } from '../test/helpers';
import { onWrite, quotaExceeded } from '../test/write-hook';
import type { GPXStatisticsTree } from '../files/statistics-tree';
import { discardStore, openStore, untilLoaded, type OpenStore } from '../test/store-fixture';
import { followingSelection } from './file-action-manager';

// The page's next paint, held back by a test to see what is shown before a write starts.
const paint = vi.hoisted(() => {
    let waiting: (() => void)[] = [];
    return {
        held: false,
        wait(): Promise<void> {
            if (!paint.held) return Promise.resolve();
            return new Promise((resolve) => waiting.push(resolve));
        },
        release(): void {
            paint.held = false;
            const wake = waiting;
            waiting = [];
            for (const resolve of wake) resolve();
        },
    };
});
vi.mock('./after-paint', () => ({ afterPaint: () => paint.wait() }));

let store: OpenStore | undefined;
let errors: string[] = [];

beforeEach(() => {
    errors = [];
    provideToast({ success() {}, info() {}, warning() {}, error: (text) => errors.push(text) });
});

afterEach(async () => {
    paint.release();
    store = await discardStore(store);
    provideToast({ success() {}, info() {}, warning() {}, error() {} });
    vi.restoreAllMocks();
});

/** The largest real ride: 871 points in four tracks. */
function realFile(): GPXFile {
    const file = parseGPX(readFileSync(join(realGPXDir, 'korita-zbevnica.gpx'), 'utf8'));
    file.id = 'gpx-0';
    return file;
}

async function opened(db: Database, selection?: SelectionStore): Promise<OpenStore> {
    store = await openStore(db, selection && followingSelection(selection));
    await store.manager.applyGlobal((draft) => void draft.set('gpx-0', realFile()));
    await store.manager.whenIdle();
    await untilLoaded(store);
    return store;
}

const shownText = (s: OpenStore) => buildGPX(s.collection.getFile('gpx-0')!);

async function storedName(db: Database): Promise<string | undefined> {
    return ((await db.files.get('gpx-0')) as { metadata: { name?: string } }).metadata.name;
}

/** Every distinct version of gpx-0 the page shows, as GPX text, from now on. */
function shownVersions(s: OpenStore): { texts: string[]; stop(): void } {
    const texts: string[] = [];
    let last: GPXFile | undefined;
    const stop = s.collection.getFileState('gpx-0')!.subscribe((value) => {
        if (!value || value.file === last) return;
        last = value.file;
        texts.push(buildGPX(value.file));
    });
    return { texts, stop };
}

describe('a change is shown before its step is written', () => {
    it('map documents, statistics and the undo position change at once; the database follows after the paint', async () => {
        const db = freshDatabase();
        const s = await opened(db);
        const original = shownText(s);
        const statistics = s.collection.getStatistics('gpx-0')!;
        paint.held = true;

        const written = s.manager.applyToFile('gpx-0', (file) => {
            file.reverse();
            file.metadata.name = 'reversed';
        });
        await until(() => s.collection.getFile('gpx-0')!.metadata.name === 'reversed', 'reverse shown');
        const shown = s.collection.getFile('gpx-0')!;
        expect(s.manager.documents.get('gpx-0')).toBe(shown);
        expect(s.collection.getStatistics('gpx-0')).not.toBe(statistics);
        expect(get(s.manager.patchIndex)).toBe(1);
        expect(s.manager.writing).toBe(true);
        // Nothing of the step is stored while the page has not painted it.
        expect(await storedName(db)).not.toBe('reversed');
        expect(await db.patches.count()).toBe(1);

        paint.release();
        expect(await written).toBe(true);
        expect(s.manager.writing).toBe(false);
        expect(await storedName(db)).toBe('reversed');
        expect(await db.settings.get('patchIndex')).toBe(1);
        // What was shown is what is stored: a restart shows it, and undo gives the original.
        s.close();
        store = await openStore(new Database(db.name));
        await untilLoaded(store);
        expect(shownText(store)).toBe(buildGPX(shown));
        await store.manager.undo();
        expect(shownText(store)).toBe(original);
    });
});

describe('a write that fails takes back what the page shows', () => {
    it('documents, selection and undo position go back to the last stored state, with every step on top', async () => {
        const db = freshDatabase();
        let full = false;
        onWrite(db, (table) => {
            if (full && table === 'files') throw quotaExceeded();
        });
        vi.spyOn(console, 'error').mockImplementation(() => {});
        const selection = new SelectionStore();
        const s = await opened(db, selection);
        const stored = s.manager.documents.get('gpx-0')!;
        const storedStatistics = s.collection.getStatistics('gpx-0');
        const storedText = shownText(s);
        selection.set([new ListTrackItem('gpx-0', 2)]);
        paint.held = true;

        // Deleting track 0 moves the selected track to index 1; the rename is made on top of it.
        const removal = s.manager.applyToFile('gpx-0', (file) => file.replaceTracks(0, 0, []));
        const rename = s.manager.applyToFile('gpx-0', (file) => void (file.metadata.name = 'renamed'));
        await until(() => s.collection.getFile('gpx-0')!.metadata.name === 'renamed', 'both steps shown');
        expect(s.collection.getFile('gpx-0')!.trk).toHaveLength(3);
        expect(
            get(selection)
                .getSelected()
                .map((item) => item.getFullId()),
        ).toEqual(['gpx-0-track-1']);
        expect([get(s.manager.patchIndex), get(s.manager.canRedo)]).toEqual([2, false]);

        full = true;
        paint.release();
        expect(await removal).toBe(false);
        expect(await rename).toBe(false);
        full = false;

        // One failure, told once, in the words used for a full disk.
        expect(errors).toEqual([storeText('storage_full')]);
        expect(s.manager.documents.get('gpx-0')).toBe(stored);
        expect(s.collection.getFile('gpx-0')).toBe(stored);
        expect(s.collection.getStatistics('gpx-0')).toBe(storedStatistics);
        expect(
            get(selection)
                .getSelected()
                .map((item) => item.getFullId()),
        ).toEqual(['gpx-0-track-2']);
        expect([get(s.manager.patchIndex), get(s.manager.canUndo), get(s.manager.canRedo)]).toEqual([0, true, false]);
        expect(await db.patches.count()).toBe(1);
        expect(s.manager.writing).toBe(false);

        // The next step starts from the stored state; undo goes back to it.
        expect(await s.manager.applyToFile('gpx-0', (file) => file.reverseTrack(3))).toBe(true);
        expect(shownText(s)).not.toBe(storedText);
        expect(await s.manager.undo()).toBe(true);
        expect(shownText(s)).toBe(storedText);
        expect(await db.patches.count()).toBe(2);
    });
});

describe('undo and redo pressed while a write is pending', () => {
    it('replay after the writes before them and end in the stored state the steps describe', async () => {
        const db = freshDatabase();
        const s = await opened(db);
        const original = shownText(s);
        paint.held = true;

        const reverse = s.manager.applyToFile('gpx-0', (file) => file.reverseTrack(1));
        const undo = s.manager.undo();
        const redo = s.manager.redo();
        const deletion = s.manager.applyToFile('gpx-0', (file) => file.replaceTrackPoints(2, 0, 5, 5, []));
        const secondUndo = s.manager.undo();
        await until(() => shownText(s) !== original, 'reverse shown');
        const reversed = shownText(s);
        expect(await db.patches.count()).toBe(1);

        paint.release();
        expect(await Promise.all([reverse, undo, redo, deletion, secondUndo])).toEqual([true, true, true, true, true]);
        await s.manager.whenIdle();
        // Reverse, undo, redo: reversed; the deletion undone: reversed, with the deletion to redo.
        expect(shownText(s)).toBe(reversed);
        expect(await db.settings.get('patchIndex')).toBe(1);
        expect(await db.patches.count()).toBe(3);
        expect([get(s.manager.patchIndex), get(s.manager.canUndo), get(s.manager.canRedo)]).toEqual([1, true, true]);

        s.close();
        store = await openStore(new Database(db.name));
        await untilLoaded(store);
        expect(shownText(store)).toBe(reversed);
        await store.manager.redo();
        expect(store.collection.getFile('gpx-0')!.trk[2].trkseg[0].trkpt).toHaveLength(
            realFile().trk[2].trkseg[0].trkpt.length - 1,
        );
        await store.manager.undo();
        await store.manager.undo();
        expect(shownText(store)).toBe(original);
    });
});

describe('undo of a step still being written', () => {
    it('is shown at once as the very version shown before, then written after the step', async () => {
        const db = freshDatabase();
        const s = await opened(db);
        const original = s.collection.getFile('gpx-0')!;
        const segment = (t: number) =>
            (s.collection.getStatistics('gpx-0')!.statistics.get(t) as GPXStatisticsTree).statistics.get(0);
        const statistics = segment(1);
        paint.held = true;

        const reverse = s.manager.applyToFile('gpx-0', (file) => file.reverse());
        await until(() => s.collection.getFile('gpx-0') !== original, 'reverse shown');
        const reversed = s.collection.getFile('gpx-0')!;
        const undo = s.manager.undo();
        await until(() => s.collection.getFile('gpx-0') === original, 'undo shown');
        // Neither is stored yet: the page shows the undo from memory, the position moved back in memory only.
        expect(segment(1)).toBe(statistics);
        expect(get(s.manager.patchIndex)).toBe(0);
        expect(await db.patches.count()).toBe(1);
        expect(await db.settings.get('patchIndex')).toBe(0);

        paint.release();
        expect(await Promise.all([reverse, undo])).toEqual([true, true]);
        await s.manager.whenIdle();
        expect(await db.patches.count()).toBe(2);
        expect(await db.settings.get('patchIndex')).toBe(0);
        expect([get(s.manager.patchIndex), get(s.manager.canUndo), get(s.manager.canRedo)]).toEqual([0, true, true]);

        s.close();
        store = await openStore(new Database(db.name));
        await untilLoaded(store);
        expect(shownText(store)).toBe(buildGPX(original));
        await store.manager.redo();
        expect(shownText(store)).toBe(buildGPX(reversed));
    });
});

describe('a restart after quick successive edits', () => {
    it('gives back every step: a reverse, a one-point delete and a crop', async () => {
        const db = freshDatabase();
        const s = await opened(db);
        const versions = shownVersions(s);
        // Issued at once, as fast keys would: each is shown before the writes behind it have ended.
        const steps = await Promise.all([
            s.manager.applyToFile('gpx-0', (file) => file.reverse()),
            s.manager.applyToFile('gpx-0', (file) => file.replaceTrackPoints(1, 0, 10, 10, [])),
            s.manager.applyToFile('gpx-0', (file) => file.crop(50, 600)),
        ]);
        await s.manager.whenIdle();
        versions.stop();
        expect(steps).toEqual([true, true, true]);
        expect(versions.texts).toHaveLength(4);
        s.close();

        store = await openStore(new Database(db.name));
        await untilLoaded(store);
        expect(shownText(store)).toBe(versions.texts[3]);
        for (const text of versions.texts.slice(0, 3).reverse()) {
            expect(await store.manager.undo()).toBe(true);
            expect(shownText(store)).toBe(text);
        }
        for (const text of versions.texts.slice(1)) {
            expect(await store.manager.redo()).toBe(true);
            expect(shownText(store)).toBe(text);
        }
    });
});
