// Files of the trip planner (documents and journal photos) in the bucket `documents` at
// "<projectId>/<uuid>-<safe name>". Signed addresses are handed to the page only: never kept, logged or counted.
import { requireBackend } from './backend';
import { inlineTypeOf } from '../shell/inline-types';
import { getCachedBlob, putCachedBlob } from './offline-data';
import { unwrapResult } from './query';
import { safeName } from './safe-name';

const SIGNED_SECONDS = 3600;

export async function uploadTripFile(projectId: string, file: File): Promise<string> {
    const path = `${projectId}/${crypto.randomUUID()}-${safeName(file.name)}`;
    unwrapResult(
        await requireBackend()
            .storage.from('documents')
            .upload(path, file, { upsert: false, ...(file.type ? { contentType: file.type } : {}) }),
    );
    return path;
}

/** Whether a stored path names a file inside the project's own folder ("<projectId>/<name>"). */
export function inProjectFolder(projectId: string, path: string): boolean {
    const [folder, ...rest] = path.split('/');
    return (
        folder === projectId && rest.length > 0 && rest.every((part) => part !== '' && part !== '.' && part !== '..')
    );
}

/**
 * Removes stored files of the project. A row may name a file outside its project (written before the backend
 * checked that); such a file belongs to another project and is left alone.
 */
export async function removeTripFiles(projectId: string, paths: string[]): Promise<void> {
    const own = paths.filter((path) => inProjectFolder(projectId, path));
    if (own.length === 0) return;
    unwrapResult(await requireBackend().storage.from('documents').remove(own));
}

/** Where a stored file can be had. */
export type TripFileAddress =
    /** A signed address of the backend, which serves the file inline or as a download by its type. */
    | { kind: 'signed'; url: string }
    /** A copy kept on this machine whose bytes are of its stated type, one shown inline, at a local address. */
    | { kind: 'shown'; url: string; type: string }
    /** Any other kept copy: only ever saved, never shown in the page's origin. */
    | { kind: 'saved'; file: Blob };

async function keptAddress(kept: Blob): Promise<TripFileAddress> {
    const type = await inlineTypeOf(kept);
    if (!type) return { kind: 'saved', file: new Blob([kept], { type: 'application/octet-stream' }) };
    return { kind: 'shown', type, url: URL.createObjectURL(new Blob([kept], { type })) };
}

/**
 * Where to have the files: signed addresses valid for an hour, in one call; without the backend, the copies
 * kept offline. Give the map to `releaseTripFileUrls` when it is no longer shown.
 */
export async function signedTripFileUrls(paths: string[]): Promise<Map<string, TripFileAddress>> {
    const urls = new Map<string, TripFileAddress>();
    if (paths.length === 0) return urls;
    try {
        const signed = unwrapResult(
            await requireBackend().storage.from('documents').createSignedUrls(paths, SIGNED_SECONDS),
        );
        for (const entry of signed) {
            if (entry.path && entry.signedUrl) urls.set(entry.path, { kind: 'signed', url: entry.signedUrl });
        }
        return urls;
    } catch {
        for (const path of paths) {
            const kept = await getCachedBlob(`doc:${path}`).catch(() => undefined);
            if (kept) urls.set(path, await keptAddress(kept));
        }
        return urls;
    }
}

/** Frees the local addresses of offline copies among the shown addresses. */
export function releaseTripFileUrls(urls: Map<string, TripFileAddress>): void {
    for (const address of urls.values()) if (address.kind === 'shown') URL.revokeObjectURL(address.url);
    urls.clear();
}

/** The user's file name a stored file was given ("<projectId>/<uuid>-<safe name>"), for saving a copy. */
export function storedFileName(path: string): string {
    return path.slice(path.lastIndexOf('/') + 1).replace(/^[0-9a-f]{8}(-[0-9a-f]{4}){3}-[0-9a-f]{12}-/i, '');
}

/** Keeps a copy of each file for offline use, one after another; `onEach` follows every path. */
export async function cacheTripFiles(paths: string[], onEach: () => void): Promise<void> {
    for (const path of paths) {
        // A file that cannot be had is skipped; the others are still kept.
        const content = await requireBackend()
            .storage.from('documents')
            .download(path)
            .then(
                ({ data }) => data,
                () => null,
            );
        if (content) await putCachedBlob(`doc:${path}`, content);
        onEach();
    }
}
