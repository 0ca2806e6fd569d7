import { liveQuery, type Subscription } from 'dexie';
import { GPXFile } from 'gpx';
import { get, writable, type Readable, type Subscriber, type Unsubscriber, type Writable } from 'svelte/store';
import type { Database } from '../db';
import { updateSegmentAnchors } from './anchors';
import { freezeDocument } from './frozen-document';
import { GPXStatisticsTree } from './statistics-tree';
import {
    blockKeys,
    documentFromStored,
    forgetBlocks,
    markStoredVersion,
    readStoredBlocks,
    storedRevision,
    type StoredFileRead,
} from './stored-file';

/** One version of an open file: the document and, computed once when first asked for, its statistics. */
export interface FileStateValue {
    readonly file: GPXFile;
    readonly statistics: GPXStatisticsTree;
}

/** The statistics trees computed so far, by the value they belong to. */
const computedStatistics = new WeakMap<FileStateValue, GPXStatisticsTree>();

/** A version of the file; its statistics take over those of the previous version's unchanged segments. */
function fileStateValue(file: GPXFile, previous?: FileStateValue): FileStateValue {
    // Only a tree already computed is kept, so versions never chain up in memory.
    let reusable = previous && computedStatistics.get(previous);
    const value: FileStateValue = {
        file,
        get statistics() {
            let statistics = computedStatistics.get(value);
            if (!statistics) {
                statistics = new GPXStatisticsTree(file, reusable);
                computedStatistics.set(value, statistics);
                reusable = undefined;
            }
            return statistics;
        },
    };
    return value;
}

/** The immutable document of a stored read, sharing the previous version's unchanged segments. */
export function documentFromRead(read: StoredFileRead, previous?: GPXFile): GPXFile {
    return freezeDocument(documentFromStored(read, previous, updateSegmentAnchors));
}

/** Versions a window wrote of a file are remembered this long: a read may still deliver one of them. */
const OWN_REVISIONS = 100;

/**
 * One open file. Versions this window wrote are shown from memory as they are written; a stored record is
 * built into a document only when another window wrote it, or at start.
 */
export class GPXFileState implements Readable<FileStateValue | undefined> {
    readonly _fileId: string;
    readonly _file: Writable<FileStateValue | undefined>;
    _subscription: Subscription | undefined;
    private _loaded = false;
    private readonly _onLoaded: () => void;
    /** The versions of this file this window wrote (their reads are already shown, or a later one is). */
    private readonly _ownRevisions = new Set<string>();

    constructor(fileId: string, file?: GPXFile, onLoaded: () => void = () => {}) {
        this._fileId = fileId;
        this._file = writable(file ? fileStateValue(file) : undefined);
        this._loaded = file !== undefined;
        this._onLoaded = onLoaded;
    }

    /** True once the stored record (or its absence) has been read, or a version written here is shown. */
    get loaded(): boolean {
        return this._loaded;
    }

    /** Before a write of the version `revision`: a read of it is not built again. */
    expect(revision: string): void {
        this._ownRevisions.add(revision);
        if (this._ownRevisions.size > OWN_REVISIONS)
            this._ownRevisions.delete(this._ownRevisions.values().next().value!);
    }

    /** Shows a version this window has written. */
    show(file: GPXFile, revision: string): void {
        this.expect(revision);
        this._file.set(fileStateValue(file, get(this._file)));
        this._markLoaded();
    }

    /** Shows an earlier value again: a version shown here whose write failed is taken back. */
    restore(value: FileStateValue): void {
        this._file.set(value);
    }

    /** Reads the stored version again and shows it, whichever window wrote it. */
    reread(db: Database): void {
        this._subscription?.unsubscribe();
        this._subscription = undefined;
        this._ownRevisions.clear();
        this.connectToDatabase(db);
    }

    connectToDatabase(db: Database): void {
        if (this._subscription) return;
        this._subscription = liveQuery(async () => {
            const record = await db.files.get(this._fileId);
            if (!record) return { record };
            const revision = storedRevision(record);
            if (revision !== undefined && this._ownRevisions.has(revision)) return { record, own: true };
            return { record, read: await readStoredBlocks(db, record) };
        }).subscribe({
            next: ({ record, read }) => {
                // A deleted record is ignored: the collection removes the state.
                if (read) {
                    // Another window wrote it: versions written here before it can no longer arrive.
                    this._ownRevisions.clear();
                    const file = documentFromRead(read, this.file);
                    markStoredVersion(file, storedRevision(read.record));
                    this._file.set(fileStateValue(file, get(this._file)));
                    forgetBlocks(this._fileId, blockKeys(read.record));
                }
                // A version written here counts as loaded once it is shown.
                if (!record || read) this._markLoaded();
            },
            error: (error) => console.error(`file ${this._fileId}:`, error),
        });
    }

    private _markLoaded(): void {
        if (this._loaded) return;
        this._loaded = true;
        this._onLoaded();
    }

    subscribe(run: Subscriber<FileStateValue | undefined>, invalidate?: () => void): Unsubscriber {
        return this._file.subscribe(run, invalidate);
    }

    destroy(): void {
        this._subscription?.unsubscribe();
        this._subscription = undefined;
        forgetBlocks(this._fileId);
    }

    get file(): GPXFile | undefined {
        return get(this._file)?.file;
    }

    get statistics(): GPXStatisticsTree | undefined {
        return get(this._file)?.statistics;
    }
}
