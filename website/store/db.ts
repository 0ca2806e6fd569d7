import Dexie, { type Table } from 'dexie';
import type { StoredBlock } from './files/point-block';
import type { StoredPatch } from './history/stored-steps';

/** One undo step: the patches that redo it, the patches that undo it, and its key. */
export interface StepRecord {
    patch: StoredPatch[];
    inversePatch: StoredPatch[];
    index: number;
}

/**
 * A stored document: the plain form of a `GPXFile` with `_data` at every level, whose segments name the
 * blocks of `points` that hold their points (records written before version 2 hold them inline).
 */
export type StoredFile = object;

/** A point-of-interest query answered for a zoom-12 tile. */
export interface OverpassTileRecord {
    query: string;
    x: number;
    y: number;
    /** When the answer came, in milliseconds since the epoch. */
    time: number;
}

/** A point of interest found by a query. */
export interface OverpassDataRecord {
    query: string;
    /** The OpenStreetMap element id. */
    id: number;
    /** The point as a GeoJSON feature, drawn as stored. */
    poi: unknown;
}

export const DATABASE_NAME = 'Database';

/** The tables of the database's first version; the second adds `points`. */
export const FIRST_SCHEMA = {
    fileids: ',&fileid',
    files: '',
    patches: ',patch',
    settings: '',
    overpasstiles: '[query+x+y],[x+y]',
    overpassdata: '[query+id]',
};

/** The document's local database: open files, undo history, settings and the points-of-interest cache. */
export class Database extends Dexie {
    fileids!: Table<string, string>;
    files!: Table<StoredFile, string>;
    /** Blocks of track points, keyed by file id, "/" and a key of the window that wrote them. */
    points!: Table<StoredBlock, string>;
    patches!: Table<StepRecord, number>;
    settings!: Table<unknown, string>;
    overpasstiles!: Table<OverpassTileRecord, [string, number, number]>;
    overpassdata!: Table<OverpassDataRecord, [string, number]>;

    constructor(name: string = DATABASE_NAME) {
        super(name, { cache: 'immutable' });
        this.version(1).stores(FIRST_SCHEMA);
        // Points move into blocks of their own; records of version 1 stay readable as they are.
        this.version(2).stores({ points: '' });
        // Steps are only ever read by key. An index on them made the browser read back a copy of every step
        // written (a whole opened file) to find its index keys.
        this.version(3).stores({ patches: '' });
    }
}

export const db = new Database();
