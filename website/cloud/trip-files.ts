// Files of the trip planner (documents and journal photos) in the bucket `documents` at
// "<projectId>/<uuid>-<safe name>". Signed addresses are handed to the page only: never kept, logged or counted.
import { requireBackend } from './backend';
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

export async function removeTripFiles(paths: string[]): Promise<void> {
    if (paths.length === 0) return;
    unwrapResult(await requireBackend().storage.from('documents').remove(paths));
}

/**
 * Addresses to show the files at: signed ones valid for an hour, in one call; without the backend, local
 * addresses of the copies kept offline. Give the map to `releaseTripFileUrls` when it is no longer shown.
 */
export async function signedTripFileUrls(paths: string[]): Promise<Map<string, string>> {
    const urls = new Map<string, string>();
    if (paths.length === 0) return urls;
    try {
        const signed = unwrapResult(
            await requireBackend().storage.from('documents').createSignedUrls(paths, SIGNED_SECONDS),
        );
        for (const entry of signed) if (entry.path && entry.signedUrl) urls.set(entry.path, entry.signedUrl);
        return urls;
    } catch {
        for (const path of paths) {
            const kept = await getCachedBlob(`doc:${path}`).catch(() => undefined);
            if (kept) urls.set(path, URL.createObjectURL(kept));
        }
        return urls;
    }
}

/** Frees the local addresses of offline copies among the shown addresses. */
export function releaseTripFileUrls(urls: Map<string, string>): void {
    for (const url of urls.values()) if (url.startsWith('blob:')) URL.revokeObjectURL(url);
    urls.clear();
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
