// The "gpxslope" protocol: slope tiles drawn in a worker where the platform allows, else on the page.
import { addProtocol, type RequestParameters } from 'maplibre-gl';
import { parseSlopeUrl, renderSlopeTile, SLOPE_PROTOCOL } from './slope-tile';
import type { SlopeWorkerReply, SlopeWorkerRequest } from './slope.worker';

interface Pending {
    resolve(png: ArrayBuffer): void;
    reject(error: Error): void;
    tile: { z: number; x: number; y: number };
    signal: AbortSignal;
}

let worker: Worker | null | undefined;
let nextId = 0;
const pending = new Map<number, Pending>();

function onMainThread(p: Pending): void {
    renderSlopeTile(p.tile.z, p.tile.x, p.tile.y, p.signal).then(p.resolve, p.reject);
}

function slopeWorker(): Worker | null {
    if (worker !== undefined) return worker;
    try {
        if (typeof Worker === 'undefined' || typeof OffscreenCanvas === 'undefined') throw new Error('no workers');
        worker = new Worker(new URL('./slope.worker.ts', import.meta.url), { type: 'module' });
        worker.onmessage = ({ data }: MessageEvent<SlopeWorkerReply>) => {
            const p = pending.get(data.id);
            if (!p) return;
            pending.delete(data.id);
            if ('png' in data) p.resolve(data.png);
            else p.reject(new Error(data.error));
        };
        worker.onerror = () => {
            // The worker cannot run here: draw on the page from now on, the waiting tiles too.
            worker?.terminate();
            worker = null;
            const waiting = [...pending.values()];
            pending.clear();
            waiting.forEach(onMainThread);
        };
    } catch {
        worker = null;
    }
    return worker;
}

export function drawSlopeTile(z: number, x: number, y: number, signal: AbortSignal): Promise<ArrayBuffer> {
    return new Promise((resolve, reject) => {
        const p: Pending = { resolve, reject, tile: { z, x, y }, signal };
        const w = slopeWorker();
        if (!w) {
            onMainThread(p);
            return;
        }
        const id = nextId++;
        pending.set(id, p);
        w.postMessage({ id, z, x, y } satisfies SlopeWorkerRequest);
        signal.addEventListener('abort', () => {
            if (!pending.delete(id)) return;
            w.postMessage({ cancel: id } satisfies SlopeWorkerRequest);
            reject(signal.reason instanceof Error ? signal.reason : new DOMException('Aborted', 'AbortError'));
        });
    });
}

export async function slopeProtocolHandler(params: RequestParameters, abortController: AbortController) {
    const { z, x, y } = parseSlopeUrl(params.url);
    return { data: await drawSlopeTile(z, x, y, abortController.signal) };
}

let registered = false;

/** Registers the "gpxslope" handler with the renderer, once per run. */
export function registerSlopeProtocol(): void {
    if (registered) return;
    addProtocol(SLOPE_PROTOCOL, slopeProtocolHandler);
    registered = true;
}
