// The offline data cache of cloud projects: JSON values and files under text keys in Cache Storage.
// Without Cache Storage the writers do nothing and the readers give nothing.
import { bestEffort } from '../shell/best-effort';

export const OFFLINE_DATA_CACHE = 'tramvale-offline-data';

function cacheAddress(key: string): string {
    const origin = globalThis.location?.origin ?? 'http://localhost';
    return origin + '/__offline/' + encodeURIComponent(key);
}

async function openCache(): Promise<Cache | undefined> {
    if (typeof caches === 'undefined') return undefined;
    return caches.open(OFFLINE_DATA_CACHE);
}

/** Forgets every kept project, route, table and file: the signed-out user's data stays on no machine. */
export async function clearOfflineData(): Promise<void> {
    if (typeof caches === 'undefined') return;
    await caches.delete(OFFLINE_DATA_CACHE);
}

export async function putCachedJSON(key: string, value: unknown): Promise<void> {
    const cache = await openCache();
    if (!cache) return;
    const body = JSON.stringify(value);
    await cache.put(cacheAddress(key), new Response(body, { headers: { 'content-type': 'application/json' } }));
}

export async function getCachedJSON<T = unknown>(key: string): Promise<T | undefined> {
    const cache = await openCache();
    const response = await cache?.match(cacheAddress(key));
    if (!response) return undefined;
    return (await response.json()) as T;
}

export async function putCachedBlob(key: string, file: Blob): Promise<void> {
    const cache = await openCache();
    if (!cache) return;
    const type = file.type || 'application/octet-stream';
    await cache.put(cacheAddress(key), new Response(file, { headers: { 'content-type': type } }));
}

export async function getCachedBlob(key: string): Promise<Blob | undefined> {
    const cache = await openCache();
    const response = await cache?.match(cacheAddress(key));
    if (!response) return undefined;
    const data = await response.arrayBuffer();
    return new Blob([data], { type: response.headers.get('content-type') ?? 'application/octet-stream' });
}

/**
 * The result of `load`, kept under the key in the background; when `load` fails, the kept copy,
 * and without one the failure of `load`.
 */
export async function fetchWithFallback<T>(key: string, load: () => Promise<T>): Promise<T> {
    try {
        const value = await load();
        bestEffort(putCachedJSON(key, value), 'keeping data offline');
        return value;
    } catch (error) {
        let stored: T | undefined;
        try {
            stored = await getCachedJSON<T>(key);
        } catch {
            stored = undefined;
        }
        if (stored !== undefined) return stored;
        throw error;
    }
}
