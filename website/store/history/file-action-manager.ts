import { liveQuery, type Subscription } from 'dexie';
import { current, enableMapSet, isDraft, produce } from 'immer';
import { GPXFile, type ListItem } from 'gpx';
import { derived, get, writable, type Readable, type Unsubscriber } from 'svelte/store';
import type { Database } from '../db';
import { fileStateCollection, GPXFileStateCollectionObserver, type GPXFileStateCollection } from '../files/collection';
import type { FileStateValue } from '../files/file-state';
import { storeText } from '../messages';
import { builtDocument } from '../files/built-document';
import {
    deleteStoredBlocks,
    encodeBlocks,
    markStoredVersion,
    newRevision,
    planStoredFile,
    writeStoredFiles,
    type StoredFilePlan,
} from '../files/stored-file';
import { toast } from '../../shell/ports/toast';
import { selection, type SelectionStore } from '../selection/selection';
import { afterPaint } from './after-paint';
import { ChangedElsewhereError, changedFromVersions, refuseChangedElsewhere } from './changed-elsewhere';
import { addedIds, checkFreeIds, claimFileIds, renameFiles, storeFileOrder } from './file-ids';
import { failureMessage } from './failure-message';
import { measureAhead, measuringReversals } from './measured-ahead';
import { ShownVersions } from './shown-versions';
import { applyDocumentPatches, diffDocuments, type DocumentMap, type DocumentPatch } from './patches';
import {
    readPosition,
    readRange,
    readReplay,
    recordedAfter,
    recordStep,
    storePosition,
    type KeyRange,
} from './stored-steps';

enableMapSet();

export type { DocumentMap };
/** The working copy of the open documents inside a change; its documents are working copies too. */
export type DraftMap = Map<string, GPXFile>;
export type DraftFile = GPXFile;

/** What the manager asks of the selection. */
export interface SelectionFollower {
    /**
     * Follows the files a change rewrote (their new versions) and deleted, given the versions before the
     * change, before the new versions reach anyone.
     */
    updateFiles(changedFiles: GPXFile[], deletedIds: string[], previous: DocumentMap): void;
    /** The selected items, to put back with `set` when a change shown could not be stored. */
    selected(): ListItem[];
    set(items: ListItem[]): void;
}

/** The versions a step wrote: each changed file's document as views show it, and its stored mark. */
type WrittenVersions = Map<string, { file: GPXFile; revision: string }>;

/** Why a step's transaction did not commit. */
interface WriteFailure {
    error: unknown;
}

type StoredFilePlans = Map<string, StoredFilePlan>;

/** How each written version is stored. */
function plannedFiles(versions: WrittenVersions): StoredFilePlans {
    return new Map([...versions].map(([id, { file, revision }]) => [id, planStoredFile(id, file, revision)]));
}

/** A step's outcome: the completion of its write (false when it was not stored). */
interface Outcome {
    written: Promise<boolean>;
}

const outcome = (saved: boolean): Outcome => ({ written: Promise.resolve(saved) });

/** A step shown before its write has committed, with what to show again should the write fail. */
interface UnwrittenStep {
    /** Each file the step changed, with the document and the value the page showed before it. */
    before: Map<string, { file: GPXFile; value: FileStateValue | undefined }>;
    selection: ListItem[];
}

/** Documents after a change or a replay, with the files it changed. */
interface ChangedDocuments {
    documents: DocumentMap;
    previous: DocumentMap;
    kept: [string, GPXFile][];
    deleted: string[];
}

const ids = (kept: [string, GPXFile][]) => kept.map(([id]) => id);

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
 * the documents it changed. A step that changes open files is shown as soon as it is made and written
 * behind the view, once the page has painted it; steps that open or close files are written first and
 * shown after. Writes run strictly in the order of the steps; a write that fails takes back what the page
 * shows to the last stored state, together with every step made on top of it.
 */
export class FileActionManager {
    private _documents: DocumentMap = new Map();
    private readonly _collection: GPXFileStateCollection;
    private readonly _selection: SelectionFollower;
    private readonly _observer: GPXFileStateCollectionObserver;
    private readonly _stateSubscriptions = new Map<string, Unsubscriber>();
    /** Files written by the running step whose new version the collection has not delivered yet. */
    private readonly _awaited = new Map<string, 'writing' | 'written'>();
    private _deliveryWaiters: (() => void)[] = [];
    /** What the running step's transaction writes, remembered as stored once it has committed. */
    private _written: StoredFilePlan[] = [];
    /** The steps in order of making: each runs once the one before it is shown (or written, if written first). */
    private _queue: Promise<unknown> = Promise.resolve();
    /** The writes of steps shown before being stored, in order. */
    private _writes: Promise<unknown> = Promise.resolve();
    private _unwritten: UnwrittenStep[] = [];
    /** Counts the failed writes that took steps back: a step made before one is never written. */
    private _takenBack = 0;
    private _historySubscriptions: Subscription[] = [];
    private readonly _shown = new ShownVersions();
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

    constructor(collection: GPXFileStateCollection, selection: SelectionFollower) {
        this._collection = collection;
        this._selection = selection;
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

    /** True while a step is shown that is not stored yet. */
    get writing(): boolean {
        return this._unwritten.length > 0;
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
        return this._enqueue((db) =>
            this._writeFirst(db, async () => {
                const step = this._patched(patches);
                return {
                    step,
                    written: await this._commitFileStateChange(db, step.documents, step.kept, step.deleted),
                };
            }),
        );
    }

    private _change(
        recipe: (draft: DraftMap) => void,
        onRenamed?: (renames: ReadonlyMap<string, string>) => void,
    ): Promise<boolean> {
        return this._enqueue(async (db) => {
            const made = () => {
                const previous = this._documents;
                const documents: DocumentMap = produce(previous as Map<string, GPXFile>, (draft) => {
                    recipe(draft as unknown as DraftMap);
                    settleDocuments(draft as unknown as DraftMap);
                });
                const step = diffDocuments(previous, documents);
                return { previous, documents, step, changed: changedFiles(documents, step.patches) };
            };
            const [first, reversals] = measuringReversals(made);
            let change = first;
            const measuring = measureAhead(change.changed.kept, change.previous, reversals);
            // Should the documents change meanwhile (another window's version came, a failed write was taken
            // back), the change is made again on them.
            if (measuring) {
                await measuring;
                if (this._documents !== change.previous) change = made();
            }
            const { previous, changed } = change;
            let { documents, step } = change;
            // A change that changed nothing leaves the history (and its redo branch) alone.
            if (step.patches.length === 0) return outcome(true);
            if (changed.deleted.length === 0 && addedIds(previous, documents).length === 0) {
                const { patches, inversePatches } = step;
                const history = recordedAfter(get(this._patchIndex), get(this._range));
                const shown = this._showThenWrite(db, { documents, previous, ...changed }, history, (versions) =>
                    this._storeStep(db, patches, inversePatches, versions),
                );
                this._shown.remember(history.position, ids(changed.kept), previous, this._documents);
                return shown;
            }
            // Files opened or closed are listed from the database: such a step is written first.
            this._shown.forget();
            return this._writeFirst(db, async () => {
                // New ids are settled here, where no other window can take them before they are stored.
                const renames = await claimFileIds(db, addedIds(previous, documents));
                if (renames.size > 0) {
                    documents = renameFiles(documents, renames);
                    step = diffDocuments(previous, documents);
                    onRenamed?.(renames);
                }
                const { kept, deleted } = changedFiles(documents, step.patches);
                await recordStep(db, step.patches, step.inversePatches);
                const written = await this._commitFileStateChange(db, documents, kept, deleted);
                return { step: { documents, previous, kept, deleted }, written };
            });
        });
    }

    private _replay(direction: 'undo' | 'redo'): Promise<boolean> {
        return this._enqueue(async (db) => {
            const pending = this._unwritten.length > 0 && this._pendingReplay(db, direction);
            if (pending) return pending;
            // The step to replay and the position come from the database, so earlier writes go first.
            const takenBack = this._takenBack;
            await this._writesDone();
            if (takenBack !== this._takenBack) return outcome(false);
            const found = await readReplay(db, direction);
            if (!found) return outcome(false);
            if (!found.patches.some((patch) => patch.path.length === 1)) {
                const range = get(this._range);
                const index = direction === 'undo' ? found.position : found.next;
                const known = this._knownReplay(index, direction, found.patches);
                const changed = known ?? this._patched(found.patches);
                const shown = this._showThenWrite(db, changed, { position: found.next, range }, (versions) =>
                    this._storeReplay(db, found.position, found.next, versions),
                );
                if (!known) {
                    const [before, after] =
                        direction === 'undo'
                            ? [this._documents, changed.previous]
                            : [changed.previous, this._documents];
                    this._shown.remember(index, ids(changed.kept), before, after);
                }
                return shown;
            }
            // A replay that opens or closes files is written first, as any such step.
            return this._writeFirst(db, async () => {
                const stored = await readReplay(db, direction);
                if (!stored) return undefined;
                await checkFreeIds(db, stored.patches);
                const step = this._patched(stored.patches);
                const written = await this._commitFileStateChange(db, step.documents, step.kept, step.deleted);
                await storePosition(db, stored.next);
                return { step, written };
            });
        });
    }

    /**
     * While steps this window showed are still being written, the page's undo position is ahead of the
     * database's: a step it showed is undone (or redone) from the versions it showed, and written behind
     * those writes, as a change is. None when those versions are not at hand.
     */
    private _pendingReplay(db: Database, direction: 'undo' | 'redo'): Outcome | undefined {
        const from = get(this._patchIndex);
        const range = get(this._range);
        const possible = direction === 'undo' ? from >= range.min : from < range.max - 1;
        const next = direction === 'undo' ? from - 1 : from + 1;
        const known = possible ? this._knownReplay(direction === 'undo' ? from : next, direction) : undefined;
        if (!known) return undefined;
        return this._showThenWrite(db, known, { position: next, range }, (versions) =>
            this._storeReplay(db, from, next, versions),
        );
    }

    /** The documents after an undo or redo of step `index` from the versions shown around it, if at hand. */
    private _knownReplay(
        index: number,
        direction: 'undo' | 'redo',
        patches?: DocumentPatch[],
    ): ChangedDocuments | undefined {
        const kept = this._shown.replay(index, direction, this._documents, patches);
        if (!kept) return undefined;
        return { documents: new Map([...this._documents, ...kept]), previous: this._documents, kept, deleted: [] };
    }

    /** The documents after replaying stored patches; the changed files become documents again. */
    private _patched(patches: DocumentPatch[]): ChangedDocuments {
        const previous = this._documents;
        const patched = applyDocumentPatches(previous, patches);
        const { kept, deleted } = changedFiles(patched, patches);
        return { documents: patched, kept, deleted, previous };
    }

    /**
     * Shows the changed documents, the selection and the undo position at once, and writes the step behind
     * the view. Resolves with the write's completion.
     */
    private _showThenWrite(
        db: Database,
        step: ChangedDocuments,
        history: { position: number; range: KeyRange },
        store: (plans: StoredFilePlans) => Promise<void>,
    ): Outcome {
        const before = new Map<string, { file: GPXFile; value: FileStateValue | undefined }>();
        for (const [id] of step.kept) {
            const state = this._collection.getFileState(id);
            before.set(id, { file: step.previous.get(id)!, value: state && get(state) });
        }
        this._unwritten.push({ before, selection: this._selection.selected() });
        const changedFrom = changedFromVersions(step.kept, step.previous);
        const versions = this._versions(step.kept);
        this._publish(step, versions);
        this._patchIndex.set(history.position);
        this._range.set(history.range);
        const takenBack = this._takenBack;
        const written = this._writes.then(async () => {
            // Made on top of a step whose write failed: taken back with it.
            if (takenBack !== this._takenBack) return false;
            await afterPaint();
            let plans: StoredFilePlans = new Map();
            // Planned and encoded ahead of the transaction, a slice at a time, while the page draws the change.
            const prepare = async () => {
                plans = plannedFiles(versions);
                for (const plan of plans.values()) await encodeBlocks(plan);
            };
            const failure = await this._write(
                db,
                async () => {
                    await refuseChangedElsewhere(db, changedFrom);
                    await store(plans);
                },
                prepare,
            );
            if (failure) {
                this._takeBack();
                // The other window's version is the stored one: it is shown instead of the one taken back.
                if (failure.error instanceof ChangedElsewhereError) this._collection.rereadFiles(failure.error.ids);
                await this._showHistory(db);
                return false;
            }
            this._rememberWritten();
            this._unwritten.shift();
            // A version another window stored meanwhile was shown; the database now holds this one.
            for (const [id, { file, revision }] of versions) {
                const later = this._unwritten.some((step) => step.before.has(id));
                if (!later && this._collection.getFile(id) !== file) this._collection.showVersion(id, file, revision);
            }
            await this._showHistory(db);
            return true;
        });
        this._writes = written.catch(() => undefined);
        return { written };
    }

    /**
     * After a failed write: the documents, the selection and the undo position go back to the last stored
     * state, and the steps made on top of it are not written.
     */
    private _takeBack(): void {
        this._takenBack++;
        this._shown.forget();
        const steps = this._unwritten;
        this._unwritten = [];
        const restored = new Map<string, { file: GPXFile; value: FileStateValue | undefined }>();
        for (const step of steps)
            for (const [id, before] of step.before) if (!restored.has(id)) restored.set(id, before);
        const next = new Map(this._documents);
        for (const [id, { file, value }] of restored) {
            if (!next.has(id)) continue;
            next.set(id, file);
            if (value) this._collection.restoreVersion(id, value);
        }
        this._documents = next;
        this._selection.set(steps[0].selection);
    }

    /** Runs a step that is written before it is shown, once the writes before it have committed. */
    private async _writeFirst(
        db: Database,
        work: () => Promise<{ step: ChangedDocuments; written: WrittenVersions } | undefined>,
    ): Promise<Outcome> {
        const takenBack = this._takenBack;
        await this._writesDone();
        // Made on top of steps that were taken back: it is taken back with them.
        if (takenBack !== this._takenBack) return outcome(false);
        let result: Awaited<ReturnType<typeof work>>;
        const failure = await this._write(db, async () => {
            result = await work();
        });
        if (failure || !result) return outcome(false);
        this._publish(result.step, result.written);
        this._rememberWritten();
        await this._showHistory(db);
        return outcome(true);
    }

    /** Resolves when every step issued so far has been written and its documents delivered. */
    async whenIdle(): Promise<void> {
        let queue: Promise<unknown>;
        let writes: Promise<unknown>;
        do {
            queue = this._queue;
            writes = this._writes;
            await queue;
            await writes;
        } while (queue !== this._queue || writes !== this._writes);
    }

    /** Resolves when the writes of every step shown so far have ended. */
    private async _writesDone(): Promise<void> {
        let writes: Promise<unknown>;
        do {
            writes = this._writes;
            await writes;
        } while (writes !== this._writes);
    }

    /**
     * Runs one step after the previous one is shown (and, for a step written first, delivered back from the
     * database). Resolves with the step's write.
     */
    private _enqueue(step: (db: Database) => Promise<Outcome>): Promise<boolean> {
        const made = this._queue.then(async () => {
            await this._collection.whenSettled();
            const db = this._currentDatabase;
            if (!db) return outcome(false);
            return step(db);
        });
        this._queue = made.then(
            () => this._untilDelivered(),
            () => this._untilDelivered(),
        );
        return made.then((result) => result.written);
    }

    private get _currentDatabase(): Database | undefined {
        return get(this._collection.database);
    }

    /** The live queries follow later; undo and redo must be current once a step has ended. */
    private async _showHistory(db: Database): Promise<void> {
        const position = await readPosition(db);
        const range = await readRange(db);
        // A step shown meanwhile holds the position of its own.
        if (this._unwritten.length > 0) return;
        this._patchIndex.set(position);
        this._range.set(range);
    }

    /**
     * One transaction over the history and the files, after what `prepare` readies outside it. On failure
     * nothing of it stays in the database, the user is told, and the failure is answered. Once it has committed, what it wrote is to
     * be remembered as stored (`_rememberWritten`) before the next step.
     */
    private async _write(
        db: Database,
        work: () => Promise<void>,
        prepare?: () => Promise<void>,
    ): Promise<WriteFailure | undefined> {
        try {
            await prepare?.();
            await db.transaction('rw', [db.patches, db.settings, db.fileids, db.files, db.points], work);
            for (const id of this._awaited.keys()) this._awaited.set(id, 'written');
            return undefined;
        } catch (error) {
            this._awaited.clear();
            this._written = [];
            this._collection.dropPendingVersions();
            console.error('change not saved:', error);
            toast.error(storeText(failureMessage(error)));
            return { error };
        }
    }

    /** The points the last committed write stored count as stored: later steps reuse their blocks. */
    private _rememberWritten(): void {
        const written = this._written;
        this._written = [];
        for (const plan of written) plan.remember();
    }

    /** Inside the write of a shown change: its step and the documents it changed. */
    private async _storeStep(
        db: Database,
        patches: DocumentPatch[],
        inversePatches: DocumentPatch[],
        plans: StoredFilePlans,
    ): Promise<void> {
        await recordStep(db, patches, inversePatches);
        await this._storeFiles(db, plans, []);
    }

    /** Inside the write of a shown undo or redo: refused when another window moved the history meanwhile. */
    private async _storeReplay(db: Database, from: number, to: number, plans: StoredFilePlans): Promise<void> {
        if ((await readPosition(db)) !== from) throw new Error('the undo history changed in another window');
        await storePosition(db, to);
        await this._storeFiles(db, plans, []);
    }

    /** The versions views are shown of the changed files, each with a new stored mark. */
    private _versions(kept: [string, GPXFile][]): WrittenVersions {
        const versions: WrittenVersions = new Map();
        for (const [id, file] of kept) {
            const revision = newRevision();
            const built = builtDocument(file, this._documents.get(id));
            markStoredVersion(built, revision);
            versions.set(id, { file: built, revision });
            this._collection.expectVersion(id, revision);
        }
        return versions;
    }

    /** Inside a step's transaction, for a step written first: its documents, awaited back from the database. */
    private async _commitFileStateChange(
        db: Database,
        documents: DocumentMap,
        kept: [string, GPXFile][],
        deleted: string[],
    ): Promise<WrittenVersions> {
        for (const [id] of kept) this._awaited.set(id, 'writing');
        for (const id of deleted) if (this._documents.has(id)) this._awaited.set(id, 'writing');
        const versions = this._versions(kept);
        await this._storeFiles(db, plannedFiles(versions), deleted);
        return versions;
    }

    /** Writes every changed document under its key, as the version views are shown, and removes the deleted ones. */
    private async _storeFiles(db: Database, plans: StoredFilePlans, deleted: string[]): Promise<void> {
        if (plans.size > 0) {
            const ids = [...plans.keys()];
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
    }

    /**
     * The selection follows the changed documents (still numbered as before the change), then the new
     * versions become current and are shown.
     */
    private _publish(step: ChangedDocuments, written: WrittenVersions): void {
        this._selection.updateFiles(
            step.kept.map(([, file]) => file),
            step.deleted,
            step.previous,
        );
        const next = new Map(step.documents);
        for (const [id, { file }] of written) next.set(id, file);
        this._documents = next;
        for (const [id, { file, revision }] of written) this._collection.showVersion(id, file, revision);
    }

    private _onDocument(id: string, file: GPXFile): void {
        const awaited = this._awaited.get(id);
        // While a step writes a file, an older version arriving from the database is not current.
        if (awaited === 'writing') return;
        if (awaited === 'written') this._awaited.delete(id);
        // A version this window did not show (another window's, a first read): the remembered ones may be stale.
        if (this._documents.get(id) !== file) this._shown.forget();
        const next = new Map(this._documents);
        next.set(id, file);
        this._documents = next;
        this._wakeDelivered();
    }

    private _onRemoved(id: string): void {
        this._shown.forget();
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
        // While steps are shown but not stored, the database's position is behind the page's.
        this._historySubscriptions = [
            liveQuery(() => readPosition(db)).subscribe({
                next: (index) => this._unwritten.length === 0 && this._patchIndex.set(index),
                error: (error) => console.error('undo position:', error),
            }),
            liveQuery(() => readRange(db)).subscribe({
                next: (range) => this._unwritten.length === 0 && this._range.set(range),
                error: (error) => console.error('undo steps:', error),
            }),
        ];
    }
}

/** The manager's view of a selection store. */
export function followingSelection(store: SelectionStore): SelectionFollower {
    return {
        updateFiles: (changedFiles, deletedIds, previous) => store.updateFiles(changedFiles, deletedIds, previous),
        selected: () => get(store).getSelected(),
        set: (items) => store.set(items),
    };
}

export const fileActionManager = new FileActionManager(fileStateCollection, followingSelection(selection));
