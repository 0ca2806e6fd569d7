import { liveQuery, type Subscription } from 'dexie';
import { freeze } from 'immer';
import { GPXFile } from 'gpx';
import { get, writable, type Readable, type Subscriber, type Unsubscriber, type Writable } from 'svelte/store';
import type { Database } from '../db';
import { updateSegmentAnchors } from './anchors';
import { GPXStatisticsTree } from './statistics-tree';
import { blockKeys, documentFromStored, forgetBlocks, readStoredFile, type StoredFileRead } from './stored-file';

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
    return freeze(documentFromStored(read, previous, updateSegmentAnchors), true);
}

/** One open file, following its stored record. */
export class GPXFileState implements Readable<FileStateValue | undefined> {
    readonly _fileId: string;
    readonly _file: Writable<FileStateValue | undefined>;
    _subscription: Subscription | undefined;
    private _loaded = false;
    private readonly _onLoaded: () => void;

    constructor(fileId: string, file?: GPXFile, onLoaded: () => void = () => {}) {
        this._fileId = fileId;
        this._file = writable(file ? fileStateValue(file) : undefined);
        this._loaded = file !== undefined;
        this._onLoaded = onLoaded;
    }

    /** True once the stored record (or its absence) has been read. */
    get loaded(): boolean {
        return this._loaded;
    }

    connectToDatabase(db: Database): void {
        if (this._subscription) return;
        this._subscription = liveQuery(() => readStoredFile(db, this._fileId)).subscribe({
            next: (read) => {
                // A deleted record is ignored: the collection removes the state.
                if (read) {
                    this._file.set(fileStateValue(documentFromRead(read, this.file), get(this._file)));
                    forgetBlocks(this._fileId, blockKeys(read.record));
                }
                if (!this._loaded) {
                    this._loaded = true;
                    this._onLoaded();
                }
            },
            error: (error) => console.error(`file ${this._fileId}:`, error),
        });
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
