// Reading and writing GPX text, the same whether it runs in the worker or, for small files, on the page. A
// read runs the stages of opening a file that follow reading its bytes: decode, parse, pack, measure
// (`readStages`).
import {
    configureGPX,
    GPXSyntaxError,
    MeasuredColumns,
    NotGPXError,
    prepareColumns,
    readGPXCollected,
    writeGPX,
    writeGPXBytes,
    type ExcludeKey,
    type GPXFileType,
    type GPXSettings,
} from 'gpx';
import { blockCollector } from '../files/block-collector';
import { measureSegments, measuringColumns, forViews, type MeasuredSegment } from '../files/measured-segments';
import { packCollectedDocument, type PackedDocument } from '../files/packed-document';
import { unpackPointListsToWrite } from '../files/packed-points';
import { collectBuffers } from '../files/point-block';
import { decodeGPXBytes } from './decode';

/**
 * A read's statistics are measured from columns of its points' values (`measuring`), which travel with the
 * work and back with its answer, so that neither thread writes fresh memory for them each time: a read
 * fills them, a measure brings the values of the point lists to measure.
 */
export type GPXWork =
    | { kind: 'read'; bytes: Uint8Array; settings: GPXSettings; measuring: MeasuredColumns[] }
    | { kind: 'write'; data: GPXFileType; exclude: ExcludeKey[]; settings: GPXSettings }
    | { kind: 'measure'; measuring: MeasuredColumns[] };

/**
 * A written document: its text on the page, its UTF-8 bytes from the worker, moved rather than copied (the
 * copy of a long text and its encoding when saved cost the page seconds); either is what a Blob takes.
 */
export type GPXText = string | Uint8Array<ArrayBuffer>;

/** A reader error in a form that crosses to the page: an Error's own class does not survive the copy. */
export type GPXWorkError =
    | { kind: 'syntax'; reason: string; line: number; column: number }
    | { kind: 'not-gpx'; rootName: string | undefined }
    | { kind: 'other'; message: string };

/** A read's statistics are left out when they follow the document in a message of their own. */
export type GPXWorkResult =
    | { ok: true; document: PackedDocument; statistics?: MeasuredSegment[] }
    | { ok: true; text: GPXText }
    | { ok: true; measured: MeasuredSegment[] }
    | { ok: false; error: GPXWorkError };

/**
 * What the worker posts: the work's result, then, for a read, the statistics of its document. The last
 * message of a work hands its measuring columns back.
 */
export type GPXWorkMessage = ({ result: GPXWorkResult } | { statistics: MeasuredSegment[] | undefined }) & {
    measuring?: MeasuredColumns[];
};

export function workError(error: unknown): GPXWorkError {
    if (error instanceof GPXSyntaxError) {
        return { kind: 'syntax', reason: error.reason, line: error.line, column: error.column };
    }
    if (error instanceof NotGPXError) return { kind: 'not-gpx', rootName: error.rootName };
    return { kind: 'other', message: String(error) };
}

type ReadWork = Extract<GPXWork, { kind: 'read' }>;

/**
 * A file's bytes through the stages of reading, in order: decode (decode.ts), parse, its track points read
 * straight into blocks (gpx's `readGPXCollected`), pack (packed-document.ts), measure (measured-segments.ts).
 * The packed document goes to `packed` with the memory of its blocks before it is measured: the worker posts
 * it then, so that the page builds the points while the worker measures them (the values to measure are
 * copied out of its blocks first, as posting moves their memory away). Gives the statistics, with what views read
 * of every point when `forPage` (`forViews`), and their memory in `buffers`; none when measuring failed, and the
 * page measures the segments when first asked for. Throws the reader's errors.
 */
function readStages(
    work: ReadWork,
    packed: (document: PackedDocument, points: ArrayBufferLike[]) => void,
    forPage: boolean,
    buffers: ArrayBufferLike[],
): MeasuredSegment[] | undefined {
    configureGPX(work.settings);
    const text = decodeGPXBytes(work.bytes);
    const read = readGPXCollected(text, blockCollector);
    const points: ArrayBufferLike[] = [];
    const document = packCollectedDocument(read, points);
    const columns = unlessFailed(() => measuringColumns(document, work.measuring));
    packed(document, points);
    return (
        columns &&
        unlessFailed(() => {
            const measured = measureSegments(columns, buffers);
            return forPage ? forViews(measured, columns, buffers) : measured;
        })
    );
}

/** The work's whole result at once; `buffers` collects the memory of its columns, for a transfer. */
export function doGPXWork(work: GPXWork, buffers: ArrayBufferLike[] = []): GPXWorkResult {
    try {
        if (work.kind === 'measure') return { ok: true, measured: measureSegments(work.measuring, buffers) };
        if (work.kind === 'write') {
            configureGPX(work.settings);
            return { ok: true, text: writeGPX(work.data, work.exclude) };
        }
        let document: PackedDocument | undefined;
        const statistics = readStages(work, (packed) => (document = packed), false, buffers);
        return { ok: true, document: document!, statistics };
    } catch (error) {
        return { ok: false, error: workError(error) };
    }
}

/**
 * The work's result as the worker posts it, the work as it crossed from the page: a read's document as soon
 * as its points are packed, its statistics after, so that the page builds the points while the worker
 * measures them. After a measuring, columns for the next are written ahead, while the worker waits.
 */
export function answerGPXWork(
    work: GPXWork,
    post: (message: GPXWorkMessage, transfer: ArrayBufferLike[]) => void,
): void {
    if (work.kind === 'write') {
        try {
            configureGPX(work.settings);
            const text = writeGPXBytes(unpackPointListsToWrite(work.data) as GPXFileType, work.exclude);
            post({ result: { ok: true, text } }, [text.buffer]);
        } catch (error) {
            post({ result: { ok: false, error: workError(error) } }, []);
        }
        return;
    }
    receivedColumns(work.measuring);
    if (work.kind === 'measure') {
        const buffers: ArrayBufferLike[] = [];
        const result = doGPXWork(work, buffers);
        post({ result, measuring: work.measuring }, withMeasuringMemory(buffers, work.measuring));
        if (result.ok) prepareColumns(longest(work.measuring));
        return;
    }
    const measured: ArrayBufferLike[] = [];
    let statistics: MeasuredSegment[] | undefined;
    try {
        statistics = readStages(
            work,
            (document, points) => post({ result: { ok: true, document } }, points),
            true,
            measured,
        );
    } catch (error) {
        post(
            { result: { ok: false, error: workError(error) }, measuring: work.measuring },
            withMeasuringMemory([], work.measuring),
        );
        return;
    }
    const buffers = statistics ? measured : [];
    post({ statistics, measuring: work.measuring }, withMeasuringMemory(buffers, work.measuring));
    if (statistics) prepareColumns(longest(work.measuring));
}

/** `buffers` with the memory of measuring columns that cross to the other thread, to be moved with them. */
export function withMeasuringMemory(
    buffers: ArrayBufferLike[],
    measuring: readonly MeasuredColumns[],
): ArrayBufferLike[] {
    for (const columns of measuring) collectBuffers(columns, buffers);
    return buffers;
}

/** The most points any of the columns held last: what the next measuring may well need again. */
function longest(measuring: readonly MeasuredColumns[]): number {
    return Math.max(0, ...measuring.map((columns) => columns.count));
}

/** Measuring columns that crossed between threads: their class is lost on the way. */
export function receivedColumns(measuring: MeasuredColumns[]): MeasuredColumns[] {
    for (const columns of measuring) Object.setPrototypeOf(columns, MeasuredColumns.prototype);
    return measuring;
}

/** What a step of measuring gives; none when it fails, and the page measures the segments when first asked for. */
function unlessFailed<T>(step: () => T): T | undefined {
    try {
        return step();
    } catch (error) {
        console.error('measuring a read document', error);
        return undefined;
    }
}

/** The error the reader threw, rebuilt on the page. */
export function rebuiltError(error: GPXWorkError): Error {
    if (error.kind === 'syntax') return new GPXSyntaxError(error.reason, error.line, error.column);
    if (error.kind === 'not-gpx') return new NotGPXError(error.rootName);
    return new Error(error.message);
}
