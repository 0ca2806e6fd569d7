// The offline map store: tiles of saved areas, the areas themselves, and style-level responses.
// One database, opened once per run; every operation shares that open request.
import { bestEffort } from '../../shell/best-effort';

export const OFFLINE_DB_NAME = 'tramvale-offline-maps';
const DB_VERSION = 1;

/** Stored responses older than this are refreshed in the background when read online. */
export const RESPONSE_MAX_AGE_MS = 7 * 24 * 60 * 60 * 1000;

export interface OfflineTile {
    url: string;
    data: ArrayBuffer;
    type: string;
    areas: string[];
}

export interface OfflineArea {
    id: string;
    name: string;
    bounds: [number, number, number, number];
    minZoom: number;
    maxZoom: number;
    layers: string[];
    tiles: number;
    bytes: number;
    created: number;
    complete: boolean;
    region?: string;
    /** The cloud project whose offline preparation saved the area; a new preparation replaces it. */
    project?: string;
}

export interface OfflineResponse {
    url: string;
    data: ArrayBuffer;
    type: string;
    time: number;
}

export interface TileInput {
    url: string;
    data: ArrayBuffer;
    type: string;
}

/** Addresses written differently but equal (scheme or host case, default port) meet in one record. */
export function normalizeUrl(url: string): string {
    try {
        return new URL(url).href;
    } catch {
        return url;
    }
}

/** A browser that refuses storage may leave the open request unanswered: the store then counts as failing. */
const OPEN_TIMEOUT_MS = 3000;

let opening: Promise<IDBDatabase> | undefined;

function openDatabase(): Promise<IDBDatabase> {
    opening ??= new Promise<IDBDatabase>((resolve, reject) => {
        const timer = setTimeout(() => reject(new Error('The offline map store does not answer')), OPEN_TIMEOUT_MS);
        if (typeof indexedDB === 'undefined') {
            clearTimeout(timer);
            reject(new Error('IndexedDB is not available'));
            return;
        }
        const request = indexedDB.open(OFFLINE_DB_NAME, DB_VERSION);
        request.onupgradeneeded = () => {
            const db = request.result;
            if (!db.objectStoreNames.contains('tiles')) {
                const tiles = db.createObjectStore('tiles', { keyPath: 'url' });
                tiles.createIndex('areas', 'areas', { multiEntry: true });
            }
            if (!db.objectStoreNames.contains('areas')) db.createObjectStore('areas', { keyPath: 'id' });
            if (!db.objectStoreNames.contains('responses')) db.createObjectStore('responses', { keyPath: 'url' });
        };
        request.onsuccess = () => {
            clearTimeout(timer);
            resolve(request.result);
        };
        request.onerror = () => {
            clearTimeout(timer);
            reject(request.error ?? new Error('Cannot open the offline map store'));
        };
    });
    return opening;
}

/** Forgets the shared open request (tests start each case from a fresh database). */
export function resetOfflineStoreConnection(): void {
    bestEffort(
        opening?.then((db) => db.close()),
        'closing the offline store',
    );
    opening = undefined;
}

function requestResult<T>(request: IDBRequest<T>): Promise<T> {
    return new Promise((resolve, reject) => {
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => reject(request.error);
    });
}

function transactionDone(tx: IDBTransaction): Promise<void> {
    return new Promise((resolve, reject) => {
        tx.oncomplete = () => resolve();
        tx.onerror = () => reject(tx.error ?? new Error('Transaction failed'));
        tx.onabort = () => reject(tx.error ?? new Error('Transaction aborted'));
    });
}

async function getRecord<T>(store: 'tiles' | 'responses' | 'areas', key: string): Promise<T | undefined> {
    const db = await openDatabase();
    const tx = db.transaction(store, 'readonly');
    return (await requestResult(tx.objectStore(store).get(key))) as T | undefined;
}

export function getStoredTile(url: string): Promise<OfflineTile | undefined> {
    return getRecord<OfflineTile>('tiles', normalizeUrl(url));
}

export function getStoredResponse(url: string): Promise<OfflineResponse | undefined> {
    return getRecord<OfflineResponse>('responses', normalizeUrl(url));
}

export async function putStoredResponse(
    url: string,
    data: ArrayBuffer,
    type: string,
    time = Date.now(),
): Promise<void> {
    const db = await openDatabase();
    const tx = db.transaction('responses', 'readwrite');
    tx.objectStore('responses').put({ url: normalizeUrl(url), data, type, time } satisfies OfflineResponse);
    await transactionDone(tx);
}

function withArea(areas: string[] | undefined, areaId: string): string[] {
    if (!areas) return [areaId];
    return areas.includes(areaId) ? areas : [...areas, areaId];
}

export async function putAreaTiles(tiles: TileInput[], areaId: string): Promise<void> {
    const db = await openDatabase();
    const tx = db.transaction('tiles', 'readwrite');
    const store = tx.objectStore('tiles');
    const done = transactionDone(tx);
    for (const tile of tiles) {
        const url = normalizeUrl(tile.url);
        const read = store.get(url);
        read.onsuccess = () => {
            const stored = read.result as OfflineTile | undefined;
            store.put({
                url,
                data: tile.data,
                type: tile.type,
                areas: withArea(stored?.areas, areaId),
            } satisfies OfflineTile);
        };
    }
    await done;
}

/** Whether the tile is stored: a read-only look, so many can run beside each other and beside a download's writes. */
export async function isTileStored(url: string): Promise<boolean> {
    const db = await openDatabase();
    const tx = db.transaction('tiles', 'readonly');
    return (await requestResult(tx.objectStore('tiles').count(normalizeUrl(url)))) > 0;
}

/** Adds the area to a stored tile; gives the tile's byte length, or undefined when nothing is stored. */
export async function linkTileToArea(url: string, areaId: string): Promise<number | undefined> {
    const db = await openDatabase();
    const tx = db.transaction('tiles', 'readwrite');
    const store = tx.objectStore('tiles');
    const done = transactionDone(tx);
    const stored = (await requestResult(store.get(normalizeUrl(url)))) as OfflineTile | undefined;
    if (stored && !stored.areas.includes(areaId)) store.put({ ...stored, areas: [...stored.areas, areaId] });
    await done;
    return stored?.data.byteLength;
}

/** How many tiles the store holds for the area. */
export async function countAreaTiles(areaId: string): Promise<number> {
    const db = await openDatabase();
    const tx = db.transaction('tiles', 'readonly');
    return requestResult(tx.objectStore('tiles').index('areas').count(IDBKeyRange.only(areaId)));
}

export async function listOfflineAreas(): Promise<OfflineArea[]> {
    const db = await openDatabase();
    const tx = db.transaction('areas', 'readonly');
    const areas = (await requestResult(tx.objectStore('areas').getAll())) as OfflineArea[];
    return areas.sort((a, b) => b.created - a.created);
}

export async function saveOfflineArea(area: OfflineArea): Promise<void> {
    const db = await openDatabase();
    const tx = db.transaction('areas', 'readwrite');
    tx.objectStore('areas').put(area);
    await transactionDone(tx);
}

/** Deletes the area; tiles shared with other areas stay, tiles no other area holds go. */
export async function deleteOfflineArea(id: string): Promise<void> {
    const db = await openDatabase();
    const tx = db.transaction(['tiles', 'areas'], 'readwrite');
    const done = transactionDone(tx);
    tx.objectStore('areas').delete(id);
    const cursorRequest = tx.objectStore('tiles').index('areas').openCursor(IDBKeyRange.only(id));
    cursorRequest.onsuccess = () => {
        const cursor = cursorRequest.result;
        if (!cursor) return;
        const tile = cursor.value as OfflineTile;
        const rest = tile.areas.filter((a) => a !== id);
        if (rest.length > 0) cursor.update({ ...tile, areas: rest });
        else cursor.delete();
        cursor.continue();
    };
    await done;
}

export interface StorageEstimate {
    usage: number;
    quota: number;
    persisted: boolean;
}

export async function getStorageEstimate(): Promise<StorageEstimate> {
    const storage = typeof navigator !== 'undefined' ? navigator.storage : undefined;
    let usage = 0;
    let quota = 0;
    let persisted = false;
    try {
        const estimate = await storage?.estimate?.();
        usage = estimate?.usage ?? 0;
        quota = estimate?.quota ?? 0;
    } catch {
        // unknown: keep zeros
    }
    try {
        persisted = (await storage?.persisted?.()) ?? false;
    } catch {
        // unknown: not persisted
    }
    return { usage, quota, persisted };
}

export async function requestPersistentStorage(): Promise<boolean> {
    try {
        return (await navigator.storage?.persist?.()) ?? false;
    } catch {
        return false;
    }
}
