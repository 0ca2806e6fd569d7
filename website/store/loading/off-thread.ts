// Big GPX files are read and written in a worker so that the page never freezes; small ones on the page,
// where the round trip to the worker would cost more than the work.
import {
    buildGPX,
    gpxSettings,
    MeasuredColumns,
    type ExcludeKey,
    type GPXFile,
    type GPXFileType,
    type Reversal,
    type TrackPoint,
} from 'gpx';
import type { MeasuredSegment } from '../files/measured-segments';
import { unpackDocument } from '../files/packed-document';
import { packPointLists } from '../files/packed-points';
import {
    doGPXWork,
    rebuiltError,
    receivedColumns,
    withMeasuringMemory,
    workError,
    type GPXText,
    type GPXWork,
    type GPXWorkMessage,
    type GPXWorkResult,
} from './gpx-work';

/** Files above this size are read in the worker. */
export const WORKER_READ_BYTES = 1024 * 1024;
/** Documents with more track points than this are written in the worker. */
export const WORKER_WRITE_POINTS = 10_000;

let worker: Worker | undefined;
/** Set once a worker could not run: from then on everything runs on the page. */
let workerFailed = false;
let nextId = 0;
/** A read's statistics: with its document, or following it from the worker (none when the worker failed meanwhile). */
type Statistics = MeasuredSegment[] | Promise<MeasuredSegment[] | undefined> | undefined;

/** What a work gives on the page: its result, and for a read the statistics, which may still follow. */
interface Answer {
    result: GPXWorkResult;
    statistics: Statistics;
}

/** The columns measurings read (see `GPXWork`), while they are on the page; none while a work has them. */
let measuring: MeasuredColumns[] = [];

/** The measuring columns, for a work: the page has none until the work gives them back. */
function takeMeasuring(): MeasuredColumns[] {
    const taken = measuring;
    measuring = [];
    return taken;
}

/** Work sent to the worker: `onPage` does it on the page instead, should the worker fail. */
const waiting = new Map<
    number,
    { kind: GPXWork['kind']; onPage: () => Promise<GPXWorkResult>; settle: (answer: Answer) => void }
>();
/** Reads whose document came and whose statistics are still to come, by their work. */
const following = new Map<number, (statistics: MeasuredSegment[] | undefined) => void>();

/** The answer of a result given whole, on the page or by the worker. */
const whole = (result: GPXWorkResult): Answer => ({
    result,
    statistics: result.ok && 'document' in result ? result.statistics : undefined,
});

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
        worker.onmessage = (event: MessageEvent<{ id: number } & GPXWorkMessage>) => {
            const { id } = event.data;
            if (event.data.measuring) measuring = receivedColumns(event.data.measuring);
            if ('statistics' in event.data) {
                following.get(id)?.(event.data.statistics);
                following.delete(id);
                return;
            }
            const { result } = event.data;
            const statistics =
                result.ok && 'document' in result && result.statistics === undefined
                    ? new Promise<MeasuredSegment[] | undefined>((resolve) => following.set(id, resolve))
                    : undefined;
            waiting.get(id)?.settle(statistics ? { result, statistics } : whole(result));
            waiting.delete(id);
        };
        worker.onerror = (event) => {
            // A worker the page may not start (a content policy) or that died: its work is done here instead.
            console.error('GPX worker', event.message);
            workerFailed = true;
            worker?.terminate();
            worker = undefined;
            for (const { onPage, settle } of waiting.values())
                onPage().then(
                    (result) => settle(whole(result)),
                    (error: unknown) => settle(whole({ ok: false, error: workError(error) })),
                );
            waiting.clear();
            // Documents already given are measured on the page when first asked for.
            for (const resolve of following.values()) resolve(undefined);
            following.clear();
        };
    }
    return worker;
}

/**
 * Runs the work in the worker, moving the memory of `transfer` there (the page no longer holds it), or on the
 * page when no worker runs; `onPage` is the same work done on the page.
 */
async function inWorker(
    work: GPXWork,
    transfer: ArrayBufferLike[],
    onPage: () => Promise<GPXWorkResult>,
): Promise<Answer> {
    const target = gpxWorker();
    if (!target) return whole(await onPage());
    const id = nextId++;
    return new Promise((settle) => {
        waiting.set(id, { kind: work.kind, onPage, settle });
        target.postMessage({ id, work }, { transfer: transfer as ArrayBuffer[] });
    });
}

/** Starts the worker ahead of a read of `size` bytes that will need it, while the file's bytes are read. */
export function prepareToRead(size: number): void {
    if (size > WORKER_READ_BYTES) gpxWorker();
}

/**
 * The document of a GPX file's bytes, its points frozen and its routing anchors marked; throws the reader's
 * errors (GPXSyntaxError, NotGPXError). The bytes of a big file are moved to the worker, not copied (a copy
 * of a long track's bytes costs the page hundreds of milliseconds); `readAgain` gives them again, should the
 * worker fail.
 */
export async function readGPXBytes(bytes: Uint8Array, readAgain: () => Promise<Uint8Array>): Promise<GPXFile> {
    const settings = { ...gpxSettings() };
    const work: GPXWork = { kind: 'read', bytes, settings, measuring: takeMeasuring() };
    // Memory the worker took is gone from the page (a moved buffer reads as empty, and measuring columns
    // left without theirs take fresh memory).
    const onPage = async () => doGPXWork(bytes.byteLength > 0 ? work : { ...work, bytes: await readAgain() });
    const { result, statistics } =
        bytes.byteLength > WORKER_READ_BYTES
            ? await inWorker(work, withMeasuringMemory([bytes.buffer], work.measuring), onPage)
            : whole(doGPXWork(work));
    if (bytes.byteLength <= WORKER_READ_BYTES) measuring = work.measuring;
    if (!result.ok) throw rebuiltError(result.error);
    if (!('document' in result)) throw new Error('GPX worker: no document read');
    return unpackDocument(result.document, statistics);
}

/** What the worker measures: a point list, or the one a reversal makes, read from its original. */
export type MeasuredList = readonly TrackPoint[] | Reversal;

/**
 * The statistics of long point lists, measured in the worker, whose measuring code is warm once it has read a
 * file (the page's first measuring runs cold, two to three times slower), while the page goes on. None when
 * no worker runs (a new one would start cold too), it is busy or it failed: the page measures the lists when first asked.
 */
export async function measureInWorker(lists: readonly MeasuredList[]): Promise<MeasuredSegment[] | undefined> {
    // A worker busy with a read or a write would keep the step waiting for it; measurings come in turn.
    const busy = [...waiting.values()].some(({ kind }) => kind !== 'measure');
    if (!worker || workerFailed || busy || lists.length === 0) return undefined;
    const taken = takeMeasuring();
    const columns = lists.map((list, s) => {
        const free = taken[s] ?? new MeasuredColumns();
        return 'of' in list ? free.setReversal(list) : free.setPoints(list);
    });
    const { result } = await inWorker(
        { kind: 'measure', measuring: columns },
        withMeasuringMemory([], columns),
        async () => ({
            ok: false,
            error: { kind: 'other', message: 'the GPX worker stopped before measuring' },
        }),
    );
    return result.ok && 'measured' in result ? result.measured : undefined;
}

/** The GPX text of a document, as `buildGPX` writes it (see `GPXText`). */
export async function writeGPXText(file: GPXFile, exclude: readonly ExcludeKey[] = []): Promise<GPXText> {
    if (file.getNumberOfTrackPoints() <= WORKER_WRITE_POINTS) return buildGPX(file, exclude);
    const buffers: ArrayBufferLike[] = [];
    // The document's own fields with its frozen point lists packed: a list read from a file joins the blocks
    // it was read into, where a plain copy of the document would copy and encode every point again.
    const data = packPointLists(file, buffers) as GPXFileType;
    const work: GPXWork = { kind: 'write', data, exclude: [...exclude], settings: { ...gpxSettings() } };
    const { result } = await inWorker(work, buffers, async () => ({ ok: true, text: buildGPX(file, exclude) }));
    if (!result.ok) throw rebuiltError(result.error);
    return 'text' in result ? result.text : '';
}
