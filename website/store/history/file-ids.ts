import type { GPXFile } from 'gpx';
import { produce } from 'immer';
import type { Database } from '../db';
import { sameList } from '../../shell/same-list';
import { reconcileFileOrder } from '../files/file-order';
import type { DocumentMap, DocumentPatch } from './patches';

/** A replayed step would put a file where another window has opened one since. */
export class FileIdTakenError extends Error {
    constructor(id: string) {
        super(`file id ${id} is taken`);
        this.name = 'FileIdTakenError';
    }
}

/** The ids a change adds: open afterwards, not before. */
export function addedIds(previous: DocumentMap, documents: DocumentMap): string[] {
    return [...documents.keys()].filter((id) => !previous.has(id));
}

/**
 * Inside the step's transaction: each added id that is already stored (another window opened a file under
 * it since this one counted its ids) moves to the smallest free one. Returns old id → new id.
 */
export async function claimFileIds(db: Database, added: string[]): Promise<Map<string, string>> {
    const renames = new Map<string, string>();
    if (added.length === 0) return renames;
    const stored = new Set((await db.fileids.toCollection().primaryKeys()) as string[]);
    const used = new Set([...stored, ...added]);
    let k = 0;
    for (const id of added) {
        if (!stored.has(id)) continue;
        while (used.has(`gpx-${k}`)) k++;
        const free = `gpx-${k}`;
        used.add(free);
        renames.set(id, free);
    }
    return renames;
}

/** The documents with the renamed files under their new ids, in the same order. */
export function renameFiles(documents: DocumentMap, renames: ReadonlyMap<string, string>): DocumentMap {
    const renamed = new Map<string, GPXFile>();
    for (const [id, file] of documents) {
        const target = renames.get(id);
        if (target === undefined) renamed.set(id, file);
        else
            renamed.set(
                target,
                produce(file, (copy) => void (copy.id = target)),
            );
    }
    return renamed;
}

/**
 * Refuses, inside the transaction, a replay that would put a whole file back where a file is stored now
 * (one that another window opened outside this history).
 */
export async function checkFreeIds(db: Database, patches: readonly DocumentPatch[]): Promise<void> {
    for (const patch of patches) {
        if (patch.op !== 'add' || patch.path.length !== 1) continue;
        const id = String(patch.path[0]);
        if ((await db.fileids.get(id)) !== undefined) throw new FileIdTakenError(id);
    }
}

/** Inside the step's transaction: the stored file order lists exactly the stored files. */
export async function storeFileOrder(db: Database): Promise<void> {
    const ids = (await db.fileids.toCollection().primaryKeys()) as string[];
    const stored = await db.settings.get('fileOrder');
    const order = Array.isArray(stored) ? (stored as string[]) : [];
    const next = reconcileFileOrder(order, new Set(ids));
    if (!sameList(order, next)) await db.settings.put(next, 'fileOrder');
}
