// Big GPX files are read and written in a worker so that the page never freezes; small ones on the page,
// where the round trip to the worker would cost more than the work.
import { buildGPX, gpxSettings, type ExcludeKey, type GPXFile } from 'gpx';
import { unpackDocument } from '../files/packed-document';
import { packPointLists } from '../files/packed-points';
import { doGPXWork, rebuiltError, type GPXWork, type GPXWorkResult } from './gpx-work';

/** Files above this size are read in the worker. */
export const WORKER_READ_BYTES = 1024 * 1024;
/** Documents with more track points than this are written in the worker. */
export const WORKER_WRITE_POINTS = 10_000;

let worker: Worker | undefined;
/** Set once a worker could not run: from then on everything runs on the page. */
let workerFailed = false;
let nextId = 0;
const waiting = new Map<number, { work: GPXWork; settle: (result: GPXWorkResult) => void }>();

function gpxWorker(): Worker | undefined {
    if (typeof Worker === 'undefined' || workerFailed) return undefined;
    if (!worker) {
        try {
            worker = new Worker(new URL('./gpx.worker.ts', import.meta.url), { type: 'module' });
        } catch (error) {
            // Some browsers refuse at once what a content policy forbids; others report it through onerror.
            console.error('GPX worker', error);
            workerFailed = true;
            return undefined;
        }
        worker.onmessage = (event: MessageEvent<{ id: number; result: GPXWorkResult }>) => {
            waiting.get(event.data.id)?.settle(event.data.result);
            waiting.delete(event.data.id);
        };
        worker.onerror = (event) => {
            // A worker the page may not start (a content policy) or that died: its work is done here instead.
            console.error('GPX worker', event.message);
            workerFailed = true;
            worker?.terminate();
            worker = undefined;
            for (const { work, settle } of waiting.values()) settle(doGPXWork(work));
            waiting.clear();
        };
    }
    return worker;
}

function inWorker(work: GPXWork): Promise<GPXWorkResult> {
    const target = gpxWorker();
    if (!target) return Promise.resolve(doGPXWork(work));
    const id = nextId++;
    return new Promise((settle) => {
        waiting.set(id, { work, settle });
        const buffers: ArrayBufferLike[] = [];
        const sent = work.kind === 'write' ? { ...work, data: packPointLists(work.data, buffers) } : work;
        target.postMessage({ id, work: sent }, { transfer: buffers as ArrayBuffer[] });
    });
}

/** Starts the worker ahead of a read of `size` bytes that will need it, while the file's bytes are read. */
export function prepareToRead(size: number): void {
    if (size > WORKER_READ_BYTES) gpxWorker();
}

/**
 * The document of a GPX file's bytes, its points frozen and its routing anchors marked; throws the reader's
 * errors (GPXSyntaxError, NotGPXError).
 */
export async function readGPXBytes(bytes: Uint8Array): Promise<GPXFile> {
    const work: GPXWork = { kind: 'read', bytes, settings: { ...gpxSettings() } };
    const result = bytes.byteLength > WORKER_READ_BYTES ? await inWorker(work) : doGPXWork(work);
    if (!result.ok) throw rebuiltError(result.error);
    if (!('document' in result)) throw new Error('GPX worker: no document read');
    return unpackDocument(result.document);
}

/** The GPX text of a document, as `buildGPX` writes it. */
export async function writeGPXText(file: GPXFile, exclude: readonly ExcludeKey[] = []): Promise<string> {
    if (file.getNumberOfTrackPoints() <= WORKER_WRITE_POINTS) return buildGPX(file, exclude);
    const result = await inWorker({ kind: 'write', data: file.toGPXFileType(exclude), settings: { ...gpxSettings() } });
    if (!result.ok) throw rebuiltError(result.error);
    return 'text' in result ? result.text : '';
}
