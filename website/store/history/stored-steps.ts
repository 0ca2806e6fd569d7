import type { TrackPointType } from 'gpx';
import type { Database } from '../db';
import {
    packPointRunLists,
    packPointRuns,
    unpackPointLists,
    type PackedPoints,
    type PackedRuns,
} from '../files/packed-points';
import type { DocumentPatch } from './patches';

/**
 * The record of undo steps: how a step is written, read back and pruned, and the undo position.
 *
 * Undo steps as the database keeps them: every list of track points in a step (a whole file that was
 * opened or closed, a segment, the ends a crop cut off) is stored as the blocks of columns it is runs of.
 * Steps written before hold their points as one block of columns, or as objects, and are read as they are.
 */
export type StoredPatch =
    | DocumentPatch
    | {
          op: 'splice';
          path: DocumentPatch['path'];
          index: number;
          remove: number;
          value: PackedRuns | PackedPoints;
      };

const endsInPoints = (path: DocumentPatch['path']) => path[path.length - 1] === 'trkpt';

export function packPatches(patches: readonly DocumentPatch[]): StoredPatch[] {
    return patches.map((patch): StoredPatch => {
        if (patch.op === 'remove' || patch.op === 'reverse') return patch;
        const points = endsInPoints(patch.path) && Array.isArray(patch.value);
        const value = points ? packPointRuns(patch.value as TrackPointType[]) : packPointRunLists(patch.value);
        return { ...patch, value } as StoredPatch;
    });
}

export function unpackPatches(patches: readonly StoredPatch[]): DocumentPatch[] {
    return patches.map((patch) => {
        if (patch.op === 'remove' || patch.op === 'reverse') return patch;
        return { ...patch, value: unpackPointLists(patch.value) } as DocumentPatch;
    });
}

/** How many steps the history keeps. */
export const MAX_PATCHES = 100;

/** The keys of the stored steps. */
export interface KeyRange {
    /** The smallest stored step key (0 when none is stored). */
    min: number;
    /** The largest stored step key + 1 (0 when none is stored). */
    max: number;
}

/** The index of the last applied step, −1 when none. */
export async function readPosition(db: Database): Promise<number> {
    const stored = await db.settings.get('patchIndex');
    return typeof stored === 'number' ? stored : -1;
}

export async function storePosition(db: Database, position: number): Promise<void> {
    await db.settings.put(position, 'patchIndex');
}

export async function readRange(db: Database): Promise<KeyRange> {
    // Keys only: a step can hold whole point lists, and the range is read after every write.
    const keys = (await db.patches.toCollection().primaryKeys()) as number[];
    if (keys.length === 0) return { min: 0, max: 0 };
    return { min: keys[0], max: keys[keys.length - 1] + 1 };
}

/**
 * Inside a transaction: records a step at the position after the current one, dropping the redo branch and
 * the oldest steps, so that at most `MAX_PATCHES` remain with the new one.
 */
export async function recordStep(
    db: Database,
    patches: DocumentPatch[],
    inversePatches: DocumentPatch[],
): Promise<void> {
    const position = await readPosition(db);
    const keys = (await db.patches.toCollection().primaryKeys()) as number[];
    const index = position + 1;
    const obsolete = keys.filter((key) => key > position || key <= index - MAX_PATCHES);
    if (obsolete.length > 0) await db.patches.bulkDelete(obsolete);
    await db.patches.put({ patch: packPatches(patches), inversePatch: packPatches(inversePatches), index }, index);
    await storePosition(db, index);
}

/** The position and range `recordStep` leaves after `position` in `range`, known without reading them back. */
export function recordedAfter(position: number, range: KeyRange): { position: number; range: KeyRange } {
    const index = position + 1;
    const lastKept = Math.min(position, range.max - 1);
    const min = Math.max(range.min, index - MAX_PATCHES + 1);
    return {
        position: index,
        range: { min: range.max > range.min && min <= lastKept ? min : index, max: index + 1 },
    };
}

/** The stored step an undo or redo replays, from the position `position` to `next`; none when there is none. */
export async function readReplay(
    db: Database,
    direction: 'undo' | 'redo',
): Promise<{ position: number; next: number; patches: DocumentPatch[] } | undefined> {
    const position = await readPosition(db);
    const range = await readRange(db);
    const possible = direction === 'undo' ? position >= range.min : position < range.max - 1;
    if (!possible) return undefined;
    const index = direction === 'undo' ? position : position + 1;
    const record = await db.patches.get(index);
    // A step that is no longer stored: nothing to replay.
    if (!record) return undefined;
    const patches = unpackPatches(direction === 'undo' ? record.inversePatch : record.patch);
    return { position, next: direction === 'undo' ? position - 1 : index, patches };
}
