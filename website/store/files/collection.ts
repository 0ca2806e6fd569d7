import { liveQuery, type Subscription } from 'dexie';
import type { GPXFile } from 'gpx';
import { get, writable, type Readable, type Subscriber, type Unsubscriber, type Writable } from 'svelte/store';
import type { Database } from '../db';
import { appSettings } from '../settings/app-settings';
import { GPXFileState, type FileStateValue } from './file-state';
import { sameList } from '../../shell/same-list';
import { reconcileFileOrder, sortFileIds } from './file-order';
import type { GPXStatisticsTree } from './statistics-tree';

export type FileStateMap = ReadonlyMap<string, GPXFileState>;

/** The open documents, rebuilt from the local database whenever the open ids or a stored record change. */
export class GPXFileStateCollection implements Readable<FileStateMap> {
    readonly _files: Writable<FileStateMap> = writable(new Map());
    _subscription: Subscription | undefined;
    private readonly _database: Writable<Database | undefined> = writable(undefined);
    private _listApplied = false;
    private _fileOrderSubscription: Unsubscriber | undefined;
    private _settledWaiters: (() => void)[] = [];
    /** Versions this window writes of files not listed yet: shown as soon as their state exists. */
    private readonly _pending = new Map<string, { revision: string; file?: GPXFile }>();

    /** The database the collection follows, or none (not connected, or filled from memory). */
    get database(): Readable<Database | undefined> {
        return this._database;
    }

    connectToDatabase(db: Database): Promise<void> {
        if (get(this._database)) return Promise.resolve();
        this._database.set(db);
        this._listApplied = false;
        return new Promise((resolve) => {
            this._subscription = liveQuery(() => db.fileids.toArray()).subscribe({
                next: (ids) => {
                    this._applyFileIds(db, ids);
                    resolve();
                },
                error: (error) => console.error('open files:', error),
            });
            this._fileOrderSubscription = appSettings.fileOrder.subscribe(() => this._reconcileFileOrder());
        });
    }

    disconnectFromDatabase(): void {
        this._subscription?.unsubscribe();
        this._subscription = undefined;
        this._fileOrderSubscription?.();
        this._fileOrderSubscription = undefined;
        this._database.set(undefined);
        this._listApplied = false;
        this._replaceFiles(new Map());
        this._wakeSettled();
    }

    /** Fills the collection from documents in memory, for views without a database. */
    setEmbeddedFiles(files: GPXFile[]): void {
        const states = new Map<string, GPXFileState>();
        for (const file of files) {
            const id = file.id;
            if (id === undefined || states.has(id)) continue;
            states.set(id, new GPXFileState(id, file));
        }
        // Observers follow ids: a file replaced under the same id is reported as closed, then opened again.
        const current = get(this._files);
        if ([...states.keys()].some((id) => current.has(id))) this._replaceFiles(new Map());
        this._replaceFiles(states);
    }

    subscribe(run: Subscriber<FileStateMap>, invalidate?: () => void): Unsubscriber {
        return this._files.subscribe(run, invalidate);
    }

    get size(): number {
        return get(this._files).size;
    }

    getFileState(id: string): GPXFileState | undefined {
        return get(this._files).get(id);
    }

    getFile(id: string): GPXFile | undefined {
        return this.getFileState(id)?.file;
    }

    getStatistics(id: string): GPXStatisticsTree | undefined {
        return this.getFileState(id)?.statistics;
    }

    forEach(callback: (id: string, file: GPXFile) => void): void {
        for (const [id, state] of get(this._files)) {
            const file = state.file;
            if (file) callback(id, file);
        }
    }

    /** Before this window writes the version `revision` of a file: reading it back builds nothing. */
    expectVersion(id: string, revision: string): void {
        const state = get(this._files).get(id);
        if (state) state.expect(revision);
        else this._pending.set(id, { revision });
    }

    /** After this window wrote a version of a file: it is shown as it is, without reading it back. */
    showVersion(id: string, file: GPXFile, revision: string): void {
        const state = get(this._files).get(id);
        if (state) state.show(file, revision);
        else this._pending.set(id, { revision, file });
    }

    /** Shows a file's earlier value again, taking back a version whose write failed. */
    restoreVersion(id: string, value: FileStateValue): void {
        get(this._files).get(id)?.restore(value);
    }

    /** Shows the stored versions of these files again, after this window's versions of them were refused. */
    rereadFiles(ids: string[]): void {
        const db = get(this._database);
        if (!db) return;
        for (const id of ids) get(this._files).get(id)?.reread(db);
    }

    /** A write that failed: its versions will not arrive. */
    dropPendingVersions(): void {
        this._pending.clear();
    }

    /**
     * Resolves once the collection is connected, has applied the open ids and has read every listed
     * record, so that changes start from every open document.
     */
    whenSettled(): Promise<void> {
        if (this._isSettled()) return Promise.resolve();
        return new Promise((resolve) => this._settledWaiters.push(resolve));
    }

    private _isSettled(): boolean {
        if (!get(this._database) || !this._listApplied) return false;
        for (const state of get(this._files).values()) if (!state.loaded) return false;
        return true;
    }

    private _wakeSettled(): void {
        if (!this._isSettled()) return;
        const waiters = this._settledWaiters;
        this._settledWaiters = [];
        for (const wake of waiters) wake();
    }

    private _applyFileIds(db: Database, ids: string[]): void {
        const current = get(this._files);
        const listed = new Set(ids);
        const added = sortFileIds(ids.filter((id) => !current.has(id)));
        const gone = [...current.keys()].filter((id) => !listed.has(id));
        if (added.length > 0 || gone.length > 0) {
            const next = new Map(current);
            for (const id of gone) {
                next.get(id)?.destroy();
                next.delete(id);
            }
            const shown: [GPXFileState, GPXFile, string][] = [];
            for (const id of added) {
                const state = new GPXFileState(id, undefined, () => this._wakeSettled());
                const pending = this._pending.get(id);
                if (pending) state.expect(pending.revision);
                if (pending?.file) shown.push([state, pending.file, pending.revision]);
                this._pending.delete(id);
                next.set(id, state);
                state.connectToDatabase(db);
            }
            this._files.set(next);
            // As with documents read back: a new file is listed first, then its document arrives.
            for (const [state, file, revision] of shown) state.show(file, revision);
        }
        this._listApplied = true;
        this._reconcileFileOrder();
        this._wakeSettled();
    }

    private _replaceFiles(states: Map<string, GPXFileState>): void {
        for (const state of get(this._files).values()) state.destroy();
        this._files.set(states);
    }

    /** Keeps `fileOrder` listing exactly the open files: newly opened ones come last. */
    private _reconcileFileOrder(): void {
        if (!get(this._database) || !this._listApplied) return;
        const fileOrder = appSettings.fileOrder;
        // The stored order must be known before it is rewritten.
        if (fileOrder.connected && !fileOrder.loaded) return;
        const current = fileOrder.latest ?? [];
        const next = reconcileFileOrder(current, new Set(get(this._files).keys()));
        if (!sameList(current, next)) fileOrder.set(next);
    }
}

export const fileStateCollection = new GPXFileStateCollection();

/** Reports open files as they are added and removed. */
export class GPXFileStateCollectionObserver {
    private readonly _fileIds = new Set<string>();
    private readonly _onDestroy: () => void;
    private readonly _unsubscribe: Unsubscriber;

    constructor(
        onFilesAdded: (files: Map<string, GPXFileState>) => void,
        onFileRemoved: (id: string) => void,
        onDestroy: () => void,
        collection: GPXFileStateCollection = fileStateCollection,
    ) {
        this._onDestroy = onDestroy;
        this._unsubscribe = collection.subscribe((files) => {
            for (const id of [...this._fileIds]) {
                if (files.has(id)) continue;
                this._fileIds.delete(id);
                onFileRemoved(id);
            }
            const added = new Map<string, GPXFileState>();
            for (const [id, state] of files) {
                if (this._fileIds.has(id)) continue;
                this._fileIds.add(id);
                added.set(id, state);
            }
            if (added.size > 0) onFilesAdded(added);
        });
    }

    destroy(): void {
        this._onDestroy();
        this._unsubscribe();
    }
}
