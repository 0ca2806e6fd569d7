import { liveQuery, type Subscription } from 'dexie';
import { freeze } from 'immer';
import { GPXFile } from 'gpx';
import { get, writable, type Readable, type Subscriber, type Unsubscriber, type Writable } from 'svelte/store';
import type { Database, StoredFile } from '../db';
import { updateAnchorPoints } from './anchors';
import { GPXStatisticsTree } from './statistics-tree';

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

/** The immutable document of a stored record, with its routing anchors marked. */
export function documentFromRecord(record: StoredFile): GPXFile {
    const file = new GPXFile(record as ConstructorParameters<typeof GPXFile>[0]);
    updateAnchorPoints(file);
    return freeze(file, true);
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
        this._subscription = liveQuery(() => db.files.get(this._fileId)).subscribe({
            next: (record) => {
                // A deleted record is ignored: the collection removes the state.
                if (record) this._file.set(fileStateValue(documentFromRecord(record), get(this._file)));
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
    }

    get file(): GPXFile | undefined {
        return get(this._file)?.file;
    }

    get statistics(): GPXStatisticsTree | undefined {
        return get(this._file)?.statistics;
    }
}
