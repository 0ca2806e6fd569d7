import { GPXFile, TrackPoint, type Coordinates, type GPXFileType, type TrackPointType, type TrackSegment } from 'gpx';
import type { Database, StoredFile } from '../db';
import { encodedBlock } from './block-encodings';
import { decodeBlock, type PointColumns } from './point-block';

/**
 * A document is stored in parts: the file record holds everything but the track points, and each segment
 * names the blocks of at most BLOCK_POINTS points that hold its points in order. A block never changes once
 * written (a new content gets a new key), so a step writes only the blocks its change touched, and a window
 * reads only blocks it does not hold yet. Records of the earlier shape keep their points inline.
 */
export const BLOCK_POINTS = 1000;

/** A stored segment: its run-time fields and its point blocks (or, in the earlier shape, its points). */
export interface StoredSegment {
    _data?: object;
    blocks?: string[];
    trkpt?: TrackPointType[];
}

/** The points this window holds of each block of its open documents. */
const blockCache = new Map<string, readonly TrackPoint[]>();
/**
 * The block each held block's first point starts, by that point's position object, which the point's
 * renumbered copies share: one entry per block, not per point (a map entry for each of 100,000 points cost
 * more than the step that stored them).
 */
const blockStarts = new WeakMap<Coordinates, string>();
/** Each built segment's blocks, to reuse its points while its blocks stay the same. */
const segmentBlocks = new WeakMap<TrackSegment, string>();
/** A stored run of points: its block and the block's size. */
type StoredRun = [key: string, length: number];
/**
 * The blocks each frozen point list was last stored in, and for which file: a list stored again (an undo
 * shows an earlier version) is planned without looking its points up one by one.
 */
const storedLists = new WeakMap<readonly TrackPoint[], { fileId: string; runs: StoredRun[] }>();

// Keys must differ between windows writing the same file: each window numbers its own.
const windowToken = Math.random().toString(36).slice(2, 10);
let blockCounter = 0;

function newBlockKey(fileId: string): string {
    return `${fileId}/${windowToken}-${(blockCounter++).toString(36)}`;
}

let revisionCounter = 0;

/** A mark for one stored version of a file, unique across windows, so a window knows the versions it wrote. */
export function newRevision(): string {
    return `${windowToken}-${(revisionCounter++).toString(36)}`;
}

/** The mark of a stored version; none for records written before versions were marked. */
export function storedRevision(record: StoredFile): string | undefined {
    const revision = (record as { revision?: unknown }).revision;
    return typeof revision === 'string' ? revision : undefined;
}

/** The stored mark of each document this window wrote or read, so a change knows which version it edits. */
const versionMarks = new WeakMap<GPXFile, string>();

export function markStoredVersion(file: GPXFile, revision: string | undefined): void {
    if (revision !== undefined) versionMarks.set(file, revision);
}

/** The stored mark of the version a document is; none when it was never stored with one. */
export const storedVersionOf = (file: GPXFile | undefined): string | undefined => file && versionMarks.get(file);

/** The range of block keys of one file. */
export function fileBlockRange(fileId: string): [string, string] {
    return [`${fileId}/`, `${fileId}/\uffff`];
}

function storedSegments(record: StoredFile | undefined): StoredSegment[] {
    const tracks = (record as { trk?: { trkseg?: StoredSegment[] }[] } | undefined)?.trk ?? [];
    return tracks.flatMap((track) => track.trkseg ?? []);
}

export function blockKeys(record: StoredFile | undefined): string[] {
    return storedSegments(record).flatMap((segment) => segment.blocks ?? []);
}

/** How long one slice of encoding holds the page before other work (drawing) may run. */
const SLICE_MS = 8;

/** Runs `work` on each item, letting the page's other tasks run between slices of about SLICE_MS. */
async function inSlices<T>(items: Iterable<T>, work: (item: T) => void): Promise<void> {
    let start = performance.now();
    for (const item of items) {
        work(item);
        if (performance.now() - start < SLICE_MS) continue;
        await new Promise((resolve) => setTimeout(resolve, 0));
        start = performance.now();
    }
}

/** What writing one document takes: its record, the blocks to write, and what to remember once stored. */
export interface StoredFilePlan {
    record: StoredFile;
    /** Blocks this window must write (new ones, or reused ones another window may have dropped). */
    blocks: Map<string, readonly TrackPoint[]>;
    /** Blocks already encoded for the database (`encodeBlocks`); the others are encoded as they are written. */
    encoded: Map<string, PointColumns>;
    /** Every block the record names. */
    keys: Set<string>;
    /** Blocks the record reuses, stored if the database still holds them. */
    reused: Map<string, readonly TrackPoint[]>;
    /** After the transaction: the written points count as stored. */
    remember(): void;
    /** Each frozen point list planned, with the blocks that will hold it. */
    lists: [readonly TrackPoint[], StoredRun[]][];
}

/** Splits a segment's points into reused blocks (runs still exactly as stored) and new ones. */
function segmentPlan(fileId: string, points: readonly TrackPoint[], plan: StoredFilePlan): string[] {
    const frozen = Object.isFrozen(points);
    const known = frozen ? storedLists.get(points) : undefined;
    const runs = known?.fileId === fileId ? known.runs : pointRuns(fileId, points, plan);
    if (runs === known?.runs) {
        let from = 0;
        for (const [key, length] of runs) plan.reused.set(key, points.slice(from, (from += length)));
    }
    if (frozen) plan.lists.push([points, runs]);
    return runs.map(([key]) => key);
}

/** The runs of a segment's points: reused blocks where they are still exactly as stored, new ones between. */
function pointRuns(fileId: string, points: readonly TrackPoint[], plan: StoredFilePlan): StoredRun[] {
    const runs: StoredRun[] = [];
    // The points from `pending` up to the current one go to new blocks, sliced once from the list.
    let pending = 0;
    const flush = (end: number) => {
        for (let from = pending; from < end; from += BLOCK_POINTS) {
            const key = newBlockKey(fileId);
            const block = points.slice(from, Math.min(end, from + BLOCK_POINTS));
            plan.blocks.set(key, block);
            runs.push([key, block.length]);
        }
    };
    // Blocks go with their file when it is closed, so a file reuses only its own.
    const own = fileBlockRange(fileId)[0];
    let p = 0;
    while (p < points.length) {
        const key = blockStarts.get(points[p].attributes);
        const held = key?.startsWith(own) ? blockCache.get(key) : undefined;
        if (key !== undefined && held && holdsRun(points, p, held)) {
            flush(p);
            runs.push([key, held.length]);
            plan.reused.set(key, points.slice(p, p + held.length));
            p += held.length;
            pending = p;
            continue;
        }
        p++;
    }
    flush(p);
    return runs;
}

/** Whether the points from `from` on are a held block's points, or copies of them at other places. */
function holdsRun(points: readonly TrackPoint[], from: number, held: readonly TrackPoint[]): boolean {
    if (from + held.length > points.length) return false;
    for (let k = 0; k < held.length; k++) if (!storedAlike(points[from + k], held[k])) return false;
    return true;
}

/**
 * Whether a point stores as `held` does: the same point, or one sharing each value its block encodes (a
 * copy numbered for another place). Frozen values shared by identity encode alike.
 */
function storedAlike(point: TrackPoint, held: TrackPoint): boolean {
    return (
        point === held ||
        (point.attributes === held.attributes &&
            point.ele === held.ele &&
            point.time === held.time &&
            point.extensions === held.extensions &&
            point._data.anchor === held._data.anchor &&
            point._data.zoom === held._data.zoom)
    );
}

/** How to store a document as the version `revision`: the record without points, and the blocks its segments need. */
export function planStoredFile(fileId: string, file: GPXFile, revision: string): StoredFilePlan {
    const plan: StoredFilePlan = {
        record: {},
        blocks: new Map(),
        encoded: new Map(),
        keys: new Set(),
        reused: new Map(),
        lists: [],
        remember() {
            forgetBlocks(fileId, plan.keys);
            for (const [points, runs] of plan.lists) storedLists.set(points, { fileId, runs });
            // Reused blocks too: a block an undo stored again may have been dropped from the held ones.
            for (const blocks of [plan.blocks, plan.reused]) {
                for (const [key, points] of blocks) rememberBlock(key, points);
            }
        },
    };
    plan.record = {
        ...file,
        trk: file.trk.map((track) => ({
            ...track,
            trkseg: track.trkseg.map((segment) => ({
                _data: segment._data,
                // A replayed step may have left a segment as a stored record without points.
                blocks: segmentPlan(fileId, segment.trkpt ?? [], plan),
            })),
        })),
        revision,
    };
    for (const key of blockKeys(plan.record)) plan.keys.add(key);
    return plan;
}

/** Encodes a plan's new blocks ahead of its transaction, in slices, so the page goes on drawing meanwhile. */
export async function encodeBlocks(plan: StoredFilePlan): Promise<void> {
    await inSlices(plan.blocks, ([key, points]) => plan.encoded.set(key, encodedBlock(points)));
}

function rememberBlock(key: string, points: readonly TrackPoint[]): void {
    if (points.length === 0) return;
    blockStarts.set(points[0].attributes, key);
    blockCache.set(key, points);
}

/**
 * Inside the step's transaction: writes the documents' records and the blocks they need, and drops the
 * blocks their earlier records named that the new ones do not.
 */
export async function writeStoredFiles(db: Database, plans: Map<string, StoredFilePlan>): Promise<void> {
    if (plans.size === 0) return;
    const ids = [...plans.keys()];
    const previous = await db.files.bulkGet(ids);
    const reused = [...plans.values()].flatMap((plan) => [...plan.reused.keys()]);
    const present = new Set(reused.length > 0 ? await db.points.where(':id').anyOf(reused).primaryKeys() : []);
    const keys: string[] = [];
    const values: PointColumns[] = [];
    for (const plan of plans.values()) {
        const writes = [
            ...plan.blocks,
            // A block another window dropped meanwhile is written again: this window holds its exact points.
            ...[...plan.reused].filter(([key]) => !present.has(key)),
        ];
        for (const [key, points] of writes) {
            keys.push(key);
            values.push(plan.encoded.get(key) ?? encodedBlock(points));
        }
    }
    if (keys.length > 0) await db.points.bulkPut(values, keys);
    await db.files.bulkPut(
        ids.map((id) => plans.get(id)!.record),
        ids,
    );
    const obsolete = previous.flatMap((record, k) =>
        blockKeys(record).filter((key) => !plans.get(ids[k])!.keys.has(key)),
    );
    if (obsolete.length > 0) await db.points.bulkDelete(obsolete);
}

/** Inside the step's transaction: the blocks of deleted files go with them. */
export async function deleteStoredBlocks(db: Database, fileIds: string[]): Promise<void> {
    for (const id of fileIds) {
        const [from, to] = fileBlockRange(id);
        await db.points.where(':id').between(from, to, true, true).delete();
    }
}

/** A stored record with the points of its blocks, as one read gives them. */
export interface StoredFileRead {
    record: StoredFile;
    /** The points (in memory, or as read) of every block the record names. */
    blocks: Map<string, readonly (TrackPoint | TrackPointType)[]>;
}

/** Reads the blocks of a record this window does not hold (inside a live query, so they are watched). */
export async function readStoredBlocks(db: Database, record: StoredFile): Promise<StoredFileRead> {
    const blocks = new Map<string, readonly (TrackPoint | TrackPointType)[]>();
    const missing: string[] = [];
    for (const key of blockKeys(record)) {
        const held = blockCache.get(key);
        if (held) blocks.set(key, held);
        else missing.push(key);
    }
    if (missing.length > 0) {
        const read = await db.points.bulkGet(missing);
        missing.forEach((key, k) => blocks.set(key, decodeBlock(read[k])));
    }
    return { record, blocks };
}

/**
 * Builds the document of a stored read. A segment whose blocks are those of a segment of the previous
 * version keeps that segment's points; the others are built anew from their blocks. Calls
 * `prepare` on each segment built anew before anything is frozen, and remembers which points are stored.
 */
export function documentFromStored(
    read: StoredFileRead,
    previous: GPXFile | undefined,
    prepare: (segment: TrackSegment) => void,
): GPXFile {
    const file = new GPXFile(read.record as GPXFileType);
    const stored = storedSegments(read.record);
    const earlier = new Map<string, TrackSegment>();
    previous?.forEachSegment((segment) => {
        const blocks = segmentBlocks.get(segment);
        if (blocks !== undefined) earlier.set(blocks, segment);
    });
    const built: { key: string; points: TrackPoint[]; sources: readonly (TrackPoint | TrackPointType)[] }[] = [];
    let k = 0;
    file.forEachSegment((segment) => {
        const blocks = stored[k++]?.blocks;
        if (blocks === undefined) return prepare(segment);
        const signature = blocks.join(' ');
        segmentBlocks.set(segment, signature);
        const same = earlier.get(signature);
        if (same?._data.anchors) {
            segment.trkpt = same.trkpt;
            segment._data.anchors = true;
            return;
        }
        const points: TrackPoint[] = [];
        for (const key of blocks) {
            const sources = read.blocks.get(key) ?? [];
            // New points (sharing their frozen parts): their positions change, and anchors may be marked.
            const block = sources.map((source, offset) => new TrackPoint(source, points.length + offset));
            built.push({ key, points: block, sources });
            for (const point of block) points.push(point);
        }
        segment.trkpt = points;
        prepare(segment);
    });
    for (const { key, points, sources } of built) {
        const same = points.every((point, offset) => sameRunTimeMarks(point, sources[offset]));
        if (same) rememberBlock(key, points);
    }
    return file;
}

/** Whether a point carries the routing marks its stored form has. */
function sameRunTimeMarks(point: TrackPoint, source: TrackPoint | TrackPointType): boolean {
    const stored = (source._data ?? {}) as { anchor?: boolean; zoom?: number };
    return point._data.anchor === stored.anchor && point._data.zoom === stored.zoom;
}

/** Forgets the blocks of a file this window no longer shows, except those its current version names. */
export function forgetBlocks(fileId: string, keep: Iterable<string> = []): void {
    const kept = new Set(keep);
    const [from] = fileBlockRange(fileId);
    for (const key of blockCache.keys()) if (key.startsWith(from) && !kept.has(key)) blockCache.delete(key);
}
