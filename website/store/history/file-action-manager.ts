import { liveQuery, type Subscription } from 'dexie';
import { current, enableMapSet, isDraft, produce } from 'immer';
import { GPXFile } from 'gpx';
import { derived, get, writable, type Readable, type Unsubscriber } from 'svelte/store';
import type { Database } from '../db';
import { fileStateCollection, GPXFileStateCollectionObserver, type GPXFileStateCollection } from '../files/collection';
import { storeText } from '../messages';
import { builtDocument } from '../files/built-document';
import {
    deleteStoredBlocks,
    newRevision,
    planStoredFile,
    writeStoredFiles,
    type StoredFilePlan,
} from '../files/stored-file';
import { toast } from '../../shell/ports/toast';
import { selection } from '../selection/selection';
import { addedIds, checkFreeIds, claimFileIds, renameFiles, storeFileOrder } from './file-ids';
import { failureMessage } from './failure-message';
import { applyDocumentPatches, diffDocuments, type DocumentMap, type DocumentPatch } from './patches';
import { packPatches, unpackPatches } from './stored-steps';

enableMapSet();

export const MAX_PATCHES = 100;

export type { DocumentMap };
/** The working copy of the open documents inside a change; its documents are working copies too. */
export type DraftMap = Map<string, GPXFile>;
export type DraftFile = GPXFile;

/**
 * Tells the selection which files a change rewrote (their new versions) and which it deleted, with the
 * versions before the change, before the new versions reach anyone.
 */
export type SelectionUpdater = (changedFiles: GPXFile[], deletedIds: string[], previous: DocumentMap) => void;

/** The versions a step wrote: each changed file's document as views show it, and its stored mark. */
type WrittenVersions = Map<string, { file: GPXFile; revision: string }>;

interface KeyRange {
    /** The smallest stored step key (0 when none is stored). */
    min: number;
    /** The largest stored step key + 1 (0 when none is stored). */
    max: number;
}

/** The files a list of patches touches, split into those still open afterwards and those deleted. */
function changedFiles(
    documents: DocumentMap,
    patches: DocumentPatch[],
): { kept: [string, GPXFile][]; deleted: string[] } {
    const ids = [...new Set(patches.map((patch) => String(patch.path[0])))];
    const kept: [string, GPXFile][] = [];
    const deleted: string[] = [];
    for (const id of ids) {
        const file = documents.get(id);
        if (file) kept.push([id, file]);
        else deleted.push(id);
    }
    return { kept, deleted };
}

/** Every entry of the working map becomes a document stored under its own key. */
function settleDocuments(draft: DraftMap): void {
    for (const [id, value] of draft) {
        const isDocument = value instanceof GPXFile;
        if (isDocument && value.id === id) continue;
        const base = isDraft(value) ? (current(value as never) as GPXFile) : value;
        const file = isDocument ? (base as GPXFile) : new GPXFile(base as ConstructorParameters<typeof GPXFile>[0]);
        // A copy of another document carries that document's id; it must never take its place.
        draft.set(
            id,
            produce(file, (copy) => {
                copy.id = id;
            }),
        );
    }
}

/**
 * The only way documents change. Every change is one undo step written in one transaction together with
 * the documents it changed; changes, undos and redos run one after another, each starting only when the
 * previous one's documents have come back from the database.
 */
export class FileActionManager {
    private _documents: DocumentMap = new Map();
    private readonly _collection: GPXFileStateCollection;
    private readonly _updateSelection: SelectionUpdater;
    private readonly _observer: GPXFileStateCollectionObserver;
    private readonly _stateSubscriptions = new Map<string, Unsubscriber>();
    /** Files written by the running step whose new version the collection has not delivered yet. */
    private readonly _awaited = new Map<string, 'writing' | 'written'>();
    private _deliveryWaiters: (() => void)[] = [];
    /** What the running step's transaction writes, remembered as stored once it has committed. */
    private _written: StoredFilePlan[] = [];
    private _queue: Promise<unknown> = Promise.resolve();
    private _historySubscriptions: Subscription[] = [];
    private readonly _databaseSubscription: Unsubscriber;

    private readonly _patchIndex = writable(-1);
    private readonly _range = writable<KeyRange>({ min: 0, max: 0 });
    /** The index of the last applied step, −1 when none. */
    readonly patchIndex: Readable<number> = this._patchIndex;
    readonly canUndo: Readable<boolean> = derived(
        [this._patchIndex, this._range],
        ([index, range]) => index >= range.min,
    );
    readonly canRedo: Readable<boolean> = derived(
        [this._patchIndex, this._range],
        ([index, range]) => index < range.max - 1,
    );

    constructor(collection: GPXFileStateCollection, updateSelection: SelectionUpdater) {
        this._collection = collection;
        this._updateSelection = updateSelection;
        this._observer = new GPXFileStateCollectionObserver(
            (states) => {
                for (const [id, state] of states) {
                    this._stateSubscriptions.set(
                        id,
                        state.subscribe((value) => value && this._onDocument(id, value.file)),
                    );
                }
            },
            (id) => this._onRemoved(id),
            () => {},
            collection,
        );
        this._databaseSubscription = collection.database.subscribe((db) => this._followHistory(db));
    }

    /** Stops following the collection (the program's own manager lives as long as the page). */
    destroy(): void {
        this._observer.destroy();
        this._databaseSubscription();
        for (const unsubscribe of this._stateSubscriptions.values()) unsubscribe();
        this._stateSubscriptions.clear();
        for (const subscription of this._historySubscriptions) subscription.unsubscribe();
        this._historySubscriptions = [];
    }

    /** The current documents (what the next change starts from). */
    get documents(): DocumentMap {
        return this._documents;
    }

    /**
     * `onRenamed` learns of the files the step stored under other ids than the change gave them, because
     * another window had opened files under those ids meanwhile (old id → new id).
     */
    applyGlobal(
        callback: (draft: DraftMap) => void,
        onRenamed?: (renames: ReadonlyMap<string, string>) => void,
    ): Promise<boolean> {
        return this._change(callback, onRenamed);
    }

    applyToFiles(fileIds: string[], callback: (file: DraftFile) => void): Promise<boolean> {
        return this._change((draft) => {
            for (const id of fileIds) {
                const file = draft.get(id);
                if (file) callback(file);
            }
        });
    }

    applyToFile(fileId: string, callback: (file: DraftFile) => void): Promise<boolean> {
        return this.applyToFiles([fileId], callback);
    }

    applyEachToFilesAndGlobal<C>(
        fileIds: string[],
        callbacks: ((file: DraftFile, context: C) => void)[],
        globalCallback: (draft: DraftMap, context: C) => void,
        context: C,
    ): Promise<boolean> {
        return this._change((draft) => {
            fileIds.forEach((id, k) => {
                const file = draft.get(id);
                if (file) callbacks[k](file, context);
            });
            globalCallback(draft, context);
        });
    }

    undo(): Promise<boolean> {
        return this._replay('undo');
    }

    redo(): Promise<boolean> {
        return this._replay('redo');
    }

    /** Applies patches to the documents and stores the result without recording a step. */
    apply(patches: DocumentPatch[]): Promise<boolean> {
        return this._enqueue(async (db) => {
            let step: ReturnType<FileActionManager['_patched']> | undefined;
            let written: WrittenVersions = new Map();
            const saved = await this._write(db, async () => {
                step = this._patched(patches);
                written = await this._commitFileStateChange(db, step.documents, step.kept, step.deleted);
            });
            if (saved && step) this._publish(step.documents, written, step.kept, step.deleted, step.previous);
            return saved;
        });
    }

    private _change(
        recipe: (draft: DraftMap) => void,
        onRenamed?: (renames: ReadonlyMap<string, string>) => void,
    ): Promise<boolean> {
        return this._enqueue(async (db) => {
            const previous = this._documents;
            let documents: DocumentMap = produce(previous as Map<string, GPXFile>, (draft) => {
                recipe(draft as unknown as DraftMap);
                settleDocuments(draft as unknown as DraftMap);
            });
            let step = diffDocuments(previous, documents);
            // A change that changed nothing leaves the history (and its redo branch) alone.
            if (step.patches.length === 0) return true;
            let changed = changedFiles(documents, step.patches);
            let written: WrittenVersions = new Map();
            const saved = await this._write(db, async () => {
                // New ids are settled here, where no other window can take them before they are stored.
                const renames = await claimFileIds(db, addedIds(previous, documents));
                if (renames.size > 0) {
                    documents = renameFiles(documents, renames);
                    step = diffDocuments(previous, documents);
                    changed = changedFiles(documents, step.patches);
                    onRenamed?.(renames);
                }
                await this._storePatches(db, step.patches, step.inversePatches);
                written = await this._commitFileStateChange(db, documents, changed.kept, changed.deleted);
            });
            if (saved) {
                this._publish(documents, written, changed.kept, changed.deleted, previous);
                await this._showHistory(db);
            }
            return saved;
        });
    }

    private _replay(direction: 'undo' | 'redo'): Promise<boolean> {
        return this._enqueue(async (db) => {
            let step: ReturnType<FileActionManager['_patched']> | undefined;
            let written: WrittenVersions = new Map();
            const saved = await this._write(db, async () => {
                const position = await readPosition(db);
                const range = await readRange(db);
                const possible = direction === 'undo' ? position >= range.min : position < range.max - 1;
                if (!possible) return;
                const index = direction === 'undo' ? position : position + 1;
                const record = await db.patches.get(index);
                // A step that is no longer stored: nothing to replay.
                if (!record) return;
                const patches = unpackPatches(direction === 'undo' ? record.inversePatch : record.patch);
                await checkFreeIds(db, patches);
                step = this._patched(patches);
                written = await this._commitFileStateChange(db, step.documents, step.kept, step.deleted);
                await db.settings.put(direction === 'undo' ? position - 1 : index, 'patchIndex');
            });
            if (saved && step) {
                this._publish(step.documents, written, step.kept, step.deleted, step.previous);
                await this._showHistory(db);
            }
            return saved && step !== undefined;
        });
    }

    /** The documents after replaying stored patches; the changed files become documents again. */
    private _patched(patches: DocumentPatch[]) {
        const previous = this._documents;
        const patched = applyDocumentPatches(previous, patches);
        const { kept, deleted } = changedFiles(patched, patches);
        return { documents: patched, kept, deleted, previous };
    }

    /** Resolves when every step issued so far has completed its round trip. */
    async whenIdle(): Promise<void> {
        let queue: Promise<unknown>;
        do {
            queue = this._queue;
            await queue;
        } while (queue !== this._queue);
    }

    /** Runs one step after the previous one has completed its round trip through the database. */
    private _enqueue(step: (db: Database) => Promise<boolean>): Promise<boolean> {
        const result = this._queue.then(async () => {
            await this._collection.whenSettled();
            const db = this._currentDatabase;
            if (!db) return false;
            return step(db);
        });
        this._queue = result.then(
            () => this._untilDelivered(),
            () => this._untilDelivered(),
        );
        return result;
    }

    private get _currentDatabase(): Database | undefined {
        return get(this._collection.database);
    }

    /** The live queries follow later; undo and redo must be current once a step has ended. */
    private async _showHistory(db: Database): Promise<void> {
        this._patchIndex.set(await readPosition(db));
        this._range.set(await readRange(db));
    }

    /**
     * One transaction over the history and the files. On failure nothing of it stays in the database,
     * the documents and the selection stay as they were, and the user is told.
     */
    private async _write(db: Database, work: () => Promise<void>): Promise<boolean> {
        try {
            await db.transaction('rw', [db.patches, db.settings, db.fileids, db.files, db.points], work);
            for (const id of this._awaited.keys()) this._awaited.set(id, 'written');
            for (const plan of this._written) plan.remember();
            this._written = [];
            return true;
        } catch (error) {
            this._awaited.clear();
            this._written = [];
            this._collection.dropPendingVersions();
            console.error('change not saved:', error);
            toast.error(storeText(failureMessage(error)));
            return false;
        }
    }

    /** Records a step at the position after the current one, dropping the redo branch and the oldest steps. */
    private async _storePatches(db: Database, patch: DocumentPatch[], inversePatch: DocumentPatch[]): Promise<void> {
        const position = await readPosition(db);
        const keys = (await db.patches.toCollection().primaryKeys()) as number[];
        const index = position + 1;
        // The redo branch goes, then the oldest steps, so that at most MAX_PATCHES remain with the new one.
        const obsolete = keys.filter((key) => key > position || key <= index - MAX_PATCHES);
        if (obsolete.length > 0) await db.patches.bulkDelete(obsolete);
        await db.patches.put({ patch: packPatches(patch), inversePatch: packPatches(inversePatch), index }, index);
        await db.settings.put(index, 'patchIndex');
    }

    /**
     * Writes every changed document under its key, as the version views will be shown, and removes the
     * deleted ones. Gives the versions written.
     */
    private async _commitFileStateChange(
        db: Database,
        documents: DocumentMap,
        kept: [string, GPXFile][],
        deleted: string[],
    ): Promise<WrittenVersions> {
        for (const [id] of kept) this._awaited.set(id, 'writing');
        for (const id of deleted) if (this._documents.has(id)) this._awaited.set(id, 'writing');
        const written: WrittenVersions = new Map();
        for (const [id, file] of kept) {
            const revision = newRevision();
            written.set(id, { file: builtDocument(file, this._documents.get(id)), revision });
            this._collection.expectVersion(id, revision);
        }
        if (kept.length > 0) {
            const ids = kept.map(([id]) => id);
            const plans = new Map(
                ids.map((id) => [id, planStoredFile(id, written.get(id)!.file, written.get(id)!.revision)]),
            );
            this._written.push(...plans.values());
            await db.fileids.bulkPut(ids, ids);
            await writeStoredFiles(db, plans);
        }
        if (deleted.length > 0) {
            await db.fileids.bulkDelete(deleted);
            await db.files.bulkDelete(deleted);
            await deleteStoredBlocks(db, deleted);
        }
        // In the same transaction, so that a stored file is always listed.
        await storeFileOrder(db);
        return written;
    }

    /**
     * After a successful write: the selection follows the changed documents (still numbered as before the
     * change), then the written versions become current and are shown.
     */
    private _publish(
        documents: DocumentMap,
        written: WrittenVersions,
        kept: [string, GPXFile][],
        deleted: string[],
        previous: DocumentMap,
    ): void {
        this._updateSelection(
            kept.map(([, file]) => file),
            deleted,
            previous,
        );
        const next = new Map(documents);
        for (const [id, { file }] of written) next.set(id, file);
        this._documents = next;
        for (const [id, { file, revision }] of written) this._collection.showVersion(id, file, revision);
    }

    private _onDocument(id: string, file: GPXFile): void {
        const awaited = this._awaited.get(id);
        // While a step writes a file, an older version arriving from the database is not current.
        if (awaited === 'writing') return;
        if (awaited === 'written') this._awaited.delete(id);
        const next = new Map(this._documents);
        next.set(id, file);
        this._documents = next;
        this._wakeDelivered();
    }

    private _onRemoved(id: string): void {
        this._stateSubscriptions.get(id)?.();
        this._stateSubscriptions.delete(id);
        this._awaited.delete(id);
        if (this._documents.has(id)) {
            const next = new Map(this._documents);
            next.delete(id);
            this._documents = next;
        }
        this._wakeDelivered();
    }

    private _untilDelivered(): Promise<void> {
        if (this._awaited.size === 0) return Promise.resolve();
        return new Promise((resolve) => this._deliveryWaiters.push(resolve));
    }

    private _wakeDelivered(): void {
        if (this._awaited.size > 0) return;
        const waiters = this._deliveryWaiters;
        this._deliveryWaiters = [];
        for (const wake of waiters) wake();
    }

    private _followHistory(db: Database | undefined): void {
        for (const subscription of this._historySubscriptions) subscription.unsubscribe();
        this._historySubscriptions = [];
        this._awaited.clear();
        this._wakeDelivered();
        if (!db) {
            this._patchIndex.set(-1);
            this._range.set({ min: 0, max: 0 });
            return;
        }
        this._historySubscriptions = [
            liveQuery(() => readPosition(db)).subscribe({
                next: (index) => this._patchIndex.set(index),
                error: (error) => console.error('undo position:', error),
            }),
            liveQuery(() => readRange(db)).subscribe({
                next: (range) => this._range.set(range),
                error: (error) => console.error('undo steps:', error),
            }),
        ];
    }
}

async function readPosition(db: Database): Promise<number> {
    const stored = await db.settings.get('patchIndex');
    return typeof stored === 'number' ? stored : -1;
}

async function readRange(db: Database): Promise<KeyRange> {
    // Keys only: a step can hold whole point lists, and the range is read after every write.
    const keys = (await db.patches.toCollection().primaryKeys()) as number[];
    if (keys.length === 0) return { min: 0, max: 0 };
    return { min: keys[0], max: keys[keys.length - 1] + 1 };
}

export const fileActionManager = new FileActionManager(fileStateCollection, (changedFiles, deletedIds, previous) =>
    selection.updateFiles(changedFiles, deletedIds, previous),
);
