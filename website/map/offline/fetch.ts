// Offline-first fetching: tiles from the offline store before the network, style-level resources
// (style documents, tile descriptions, sprites, glyph ranges) from stored responses that refresh themselves.
import { catalogueOrigins, originOf } from '../../catalogue/origins';
import { relayedAddress } from '../../desktop/host';
import { getStoredResponse, getStoredTile, putStoredResponse, RESPONSE_MAX_AGE_MS } from './store';
import { bestEffort } from '../../shell/best-effort';

/**
 * Where the map asks for an address. The desktop window's content policy names the catalogue's servers only;
 * any other (a custom layer's, or one its style document points at) is fetched by the host for the page.
 */
export function networkAddress(url: string): string {
    const origin = originOf(url);
    if (origin === undefined || catalogueOrigins().has(origin)) return url;
    return relayedAddress(url) ?? url;
}

export interface FetchedResource {
    data: ArrayBuffer;
    type: string;
}

async function storedTile(url: string): Promise<FetchedResource | undefined> {
    try {
        const tile = await getStoredTile(url);
        return tile ? { data: tile.data, type: tile.type } : undefined;
    } catch {
        return undefined;
    }
}

async function storedResponse(url: string) {
    try {
        return await getStoredResponse(url);
    } catch {
        return undefined;
    }
}

function browserOnline(): boolean {
    return typeof navigator === 'undefined' || navigator.onLine !== false;
}

/** The stored tile's bytes, else the network's when the reply is OK. Nothing is stored; network errors propagate. */
export async function fetchTileOfflineFirst(url: string, signal?: AbortSignal): Promise<ArrayBuffer | undefined> {
    const stored = await storedTile(url);
    if (stored) return stored.data;
    const response = await fetch(networkAddress(url), { signal });
    if (!response.ok) return undefined;
    return response.arrayBuffer();
}

/** GET and, when OK, keep the reply in the stored responses (in the background). A failing status gives its number. */
async function fetchAndStore(url: string, signal?: AbortSignal): Promise<FetchedResource | number> {
    const response = await fetch(networkAddress(url), { signal });
    if (!response.ok) return response.status;
    const data = await response.arrayBuffer();
    const type = response.headers.get('content-type') ?? '';
    bestEffort(putStoredResponse(url, data, type), 'keeping a response offline');
    return { data, type };
}

const NOT_FOUND = Symbol('not found');

/** The network step shared by both resource fetches: a record, nothing to look further for (404), or go on. */
async function networkStep(url: string, signal?: AbortSignal): Promise<FetchedResource | typeof NOT_FOUND | undefined> {
    try {
        const result = await fetchAndStore(url, signal);
        if (typeof result !== 'number') return result;
        return result === 404 ? NOT_FOUND : undefined;
    } catch (error) {
        if (signal?.aborted) throw error;
        return undefined;
    }
}

type Lookup = FetchedResource | typeof NOT_FOUND | undefined;

async function cacheFirst(url: string, signal?: AbortSignal): Promise<Lookup> {
    const stored = await storedResponse(url);
    if (stored) {
        if (Date.now() - stored.time > RESPONSE_MAX_AGE_MS && browserOnline()) {
            bestEffort(fetchAndStore(url), 'refreshing a stored response');
        }
        return { data: stored.data, type: stored.type };
    }
    return (await networkStep(url, signal)) ?? storedTile(url);
}

async function networkFirst(url: string, signal?: AbortSignal): Promise<Lookup> {
    const fetched = await networkStep(url, signal);
    if (fetched) return fetched;
    const stored = await storedResponse(url);
    if (stored) return { data: stored.data, type: stored.type };
    return storedTile(url);
}

const found = (lookup: Lookup): FetchedResource | undefined => (lookup === NOT_FOUND ? undefined : lookup);

export async function fetchResourceCacheFirst(url: string, signal?: AbortSignal): Promise<FetchedResource | undefined> {
    return found(await cacheFirst(url, signal));
}

export async function fetchResourceNetworkFirst(
    url: string,
    signal?: AbortSignal,
): Promise<FetchedResource | undefined> {
    return found(await networkFirst(url, signal));
}

const decoder = new TextDecoder('utf-8');

export function decodeText(data: ArrayBuffer): string {
    return decoder.decode(data);
}

/** `fetchJSON` found nothing; `notFound` when the server answered 404 (a definitive "there is none"). */
export class NotAvailableError extends Error {
    constructor(
        readonly url: string,
        readonly notFound: boolean,
    ) {
        super('Not available: ' + url);
    }
}

/** Parsed JSON of the address: network first when `fresh`, else cache first. */
export async function fetchJSON<T = unknown>(url: string, options?: { fresh?: boolean }): Promise<T> {
    const resource = options?.fresh ? await networkFirst(url) : await cacheFirst(url);
    if (!resource || resource === NOT_FOUND) throw new NotAvailableError(url, resource === NOT_FOUND);
    return JSON.parse(decodeText(resource.data)) as T;
}
