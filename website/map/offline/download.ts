// The download engine: style-level resources one after another, then the tiles through eight workers
// that share one queue, writing the store in batches and reporting progress at a calm pace.
import { fetchResourceNetworkFirst, networkAddress } from './fetch';
import type { OfflineAreaPlan } from './plan';
import {
    isTileStored,
    linkTileToArea,
    putAreaTiles,
    requestPersistentStorage,
    saveOfflineArea,
    type OfflineArea,
    type TileInput,
} from './store';
import { bestEffort } from '../../shell/best-effort';

export interface DownloadProgress {
    done: number;
    /** Tiles plus resources. */
    total: number;
    bytes: number;
    failed: number;
}

/** The device refused to store more: the download stopped, what was written stays. */
export class StorageFullError extends Error {
    constructor(readonly area: OfflineArea) {
        super('The device has no room left for more offline maps');
        this.name = 'StorageFullError';
    }
}

/** No map server answered at all: the device has no connection. */
export class NoConnectionError extends Error {
    constructor() {
        super('No map server can be reached');
        this.name = 'NoConnectionError';
    }
}

const offlineNow = () => typeof navigator !== 'undefined' && navigator.onLine === false;

export interface DownloadTuning {
    workers: number;
    batchSize: number;
    attempts: number;
    progressIntervalMs: number;
    /** Pause after a failed attempt; doubled after each further one. */
    backoffMs: number;
    /** The longest a server's Retry-After is waited for. */
    maxRetryAfterMs: number;
}

export const defaultDownloadTuning: DownloadTuning = {
    workers: 8,
    batchSize: 40,
    attempts: 3,
    progressIntervalMs: 400,
    backoffMs: 500,
    maxRetryAfterMs: 60_000,
};

function isQuotaError(error: unknown): boolean {
    return (error as { name?: unknown } | null)?.name === 'QuotaExceededError';
}

function sleep(ms: number, signal: AbortSignal): Promise<void> {
    if (ms <= 0 || signal.aborted) return Promise.resolve();
    return new Promise((resolve) => {
        const done = () => {
            clearTimeout(timer);
            signal.removeEventListener('abort', done);
            resolve();
        };
        const timer = setTimeout(done, ms);
        signal.addEventListener('abort', done);
    });
}

/** Milliseconds a Retry-After header asks for (seconds or an HTTP date), or undefined without one. */
export function retryAfterMs(header: string | null, now = Date.now()): number | undefined {
    if (header === null || header.trim() === '') return undefined;
    const seconds = Number(header);
    if (Number.isFinite(seconds)) return Math.max(0, seconds * 1000);
    const date = Date.parse(header);
    return Number.isNaN(date) ? undefined : Math.max(0, date - now);
}

type TileOutcome = { data: ArrayBuffer; type: string } | 'absent' | 'failed';

export async function downloadOfflineArea(
    area: OfflineArea,
    plan: OfflineAreaPlan,
    onProgress: (progress: DownloadProgress) => void,
    signal: AbortSignal,
    tuning: DownloadTuning = defaultDownloadTuning,
): Promise<OfflineArea> {
    if (offlineNow()) throw new NoConnectionError();
    await requestPersistentStorage();
    const progress: DownloadProgress = {
        done: 0,
        total: plan.tiles.length + plan.resources.length,
        bytes: 0,
        failed: 0,
    };
    const report = () => onProgress({ ...progress });
    const saveArea = async (record: OfflineArea) => {
        try {
            await saveOfflineArea(record);
        } catch (error) {
            if (isQuotaError(error)) throw new StorageFullError(record);
            throw error;
        }
    };
    await saveArea({ ...area, tiles: plan.tiles.length, complete: false });

    for (const url of plan.resources) {
        if (signal.aborted) break;
        try {
            const resource = await fetchResourceNetworkFirst(url, signal);
            if (resource) progress.bytes += resource.data.byteLength;
            else progress.failed++;
        } catch {
            if (signal.aborted) break;
            progress.failed++;
        }
        progress.done++;
    }
    report();

    // Stops the workers on the user's cancel and when the store is full.
    const stop = new AbortController();
    const onAbort = () => stop.abort();
    signal.addEventListener('abort', onAbort);
    let storageFull = false;
    // Until some server answers, tiles that fail without any reply are counted: when the first round of
    // workers all fail that way, retrying every tile of the plan would only take minutes to say the same.
    let answered = false;
    let unanswered = 0;
    let unreachable = false;
    let resumeAt = 0;
    let lastReport = Date.now();
    let batch: TileInput[] = [];

    // Tiles that never reached the store: each failed, and its bytes were not kept.
    const discard = (tiles: TileInput[]) => {
        progress.failed += tiles.length;
        progress.bytes -= tiles.reduce((sum, t) => sum + t.data.byteLength, 0);
    };
    const writeBatch = async (tiles: TileInput[]) => {
        if (tiles.length === 0) return;
        try {
            await putAreaTiles(tiles, area.id);
        } catch (error) {
            discard(tiles);
            if (isQuotaError(error)) {
                storageFull = true;
                stop.abort();
            }
        }
    };

    const fetchTile = async (url: string): Promise<TileOutcome> => {
        for (let attempt = 1; attempt <= tuning.attempts; attempt++) {
            await sleep(resumeAt - Date.now(), stop.signal);
            let pause = tuning.backoffMs * 2 ** (attempt - 1);
            try {
                const response = await fetch(networkAddress(url), { signal: stop.signal });
                answered = true;
                if (response.status === 204 || response.status === 404) return 'absent';
                if (response.ok)
                    return { data: await response.arrayBuffer(), type: response.headers.get('content-type') ?? '' };
                const asked =
                    response.status === 429 || response.status === 503
                        ? retryAfterMs(response.headers.get('retry-after'))
                        : undefined;
                if (asked !== undefined) {
                    // The server asked every worker to wait, not only this one.
                    pause = Math.min(asked, tuning.maxRetryAfterMs);
                    resumeAt = Math.max(resumeAt, Date.now() + pause);
                }
            } catch (error) {
                if (stop.signal.aborted) throw error;
            }
            if (attempt < tuning.attempts) await sleep(pause, stop.signal);
        }
        if (!answered && ++unanswered >= Math.min(tuning.workers, plan.tiles.length)) {
            unreachable = true;
            stop.abort();
        }
        return 'failed';
    };

    const handleTile = async (url: string) => {
        let linked: number | undefined;
        try {
            // Most tiles of a download are new: a read-only look first keeps them from queueing one write each.
            if (await isTileStored(url)) linked = await linkTileToArea(url, area.id);
        } catch {
            linked = undefined;
        }
        if (linked !== undefined) {
            progress.bytes += linked;
            return;
        }
        const outcome = await fetchTile(url);
        if (outcome === 'failed') progress.failed++;
        if (typeof outcome !== 'object') return;
        progress.bytes += outcome.data.byteLength;
        batch.push({ url, data: outcome.data, type: outcome.type });
        if (batch.length >= tuning.batchSize) {
            const full = batch;
            batch = [];
            await writeBatch(full);
        }
    };

    let next = 0;
    const worker = async () => {
        while (!stop.signal.aborted && next < plan.tiles.length) {
            const url = plan.tiles[next++];
            try {
                await handleTile(url);
            } catch {
                if (!stop.signal.aborted) progress.failed++;
            }
            progress.done++;
            if (Date.now() - lastReport > tuning.progressIntervalMs) {
                lastReport = Date.now();
                report();
            }
        }
    };
    await Promise.all(Array.from({ length: Math.min(tuning.workers, plan.tiles.length) }, worker));
    signal.removeEventListener('abort', onAbort);

    // A cancelled download keeps what it fetched; a full store cannot take the rest.
    if (storageFull) discard(batch);
    else await writeBatch(batch);
    const complete = !signal.aborted && !storageFull && !unreachable && progress.failed === 0;
    const result: OfflineArea = { ...area, tiles: plan.tiles.length, bytes: progress.bytes, complete };
    report();
    if (storageFull) {
        await bestEffort(saveOfflineArea(result), 'saving the offline area');
        throw new StorageFullError(result);
    }
    await saveArea(result);
    if (unreachable) throw new NoConnectionError();
    return result;
}
