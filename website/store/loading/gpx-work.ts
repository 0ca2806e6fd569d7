// Reading and writing GPX text, the same whether it runs in the worker or, for small files, on the page.
import {
    configureGPX,
    GPXSyntaxError,
    MeasuredColumns,
    NotGPXError,
    prepareColumns,
    readGPXCollected,
    writeGPX,
    type GPXFileType,
    type GPXSettings,
} from 'gpx';
import { blockCollector } from '../files/block-collector';
import {
    collectBuffers,
    measureSegments,
    measuringColumns,
    packCollectedDocument,
    withLineWeights,
    type MeasuredSegment,
    type PackedDocument,
} from '../files/packed-document';
import { decodeGPXBytes } from './decode';

/**
 * A read's statistics are measured from columns of its points' values (`measuring`), which travel with the
 * work and back with its answer, so that neither thread writes fresh memory for them each time: a read
 * fills them, a measure brings the values of the point lists to measure.
 */
export type GPXWork =
    | { kind: 'read'; bytes: Uint8Array; settings: GPXSettings; measuring: MeasuredColumns[] }
    | { kind: 'write'; data: GPXFileType; settings: GPXSettings }
    | { kind: 'measure'; measuring: MeasuredColumns[] };

/** A reader error in a form that crosses to the page: an Error's own class does not survive the copy. */
export type GPXWorkError =
    | { kind: 'syntax'; reason: string; line: number; column: number }
    | { kind: 'not-gpx'; rootName: string | undefined }
    | { kind: 'other'; message: string };

/** A read's statistics are left out when they follow the document in a message of their own. */
export type GPXWorkResult =
    | { ok: true; document: PackedDocument; statistics?: MeasuredSegment[] }
    | { ok: true; text: string }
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

/** The document of a file's bytes, its track points read straight into blocks; `buffers` collects their memory. */
function readDocument(bytes: Uint8Array, buffers: ArrayBufferLike[]): PackedDocument {
    return packCollectedDocument(readGPXCollected(decodeGPXBytes(bytes), blockCollector), buffers);
}

/** The work's whole result at once; `buffers` collects the memory of its columns, for a transfer. */
export function doGPXWork(work: GPXWork, buffers: ArrayBufferLike[] = []): GPXWorkResult {
    try {
        if (work.kind === 'measure') return { ok: true, measured: measureSegments(work.measuring, buffers) };
        configureGPX(work.settings);
        if (work.kind === 'write') return { ok: true, text: writeGPX(work.data) };
        const document = readDocument(work.bytes, buffers);
        const statistics = measureSegments(measuringColumns(document, work.measuring), buffers);
        return { ok: true, document, statistics };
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
        const buffers: ArrayBufferLike[] = [];
        post({ result: doGPXWork(work, buffers) }, buffers);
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
    let document: PackedDocument;
    const points: ArrayBufferLike[] = [];
    try {
        configureGPX(work.settings);
        document = readDocument(work.bytes, points);
    } catch (error) {
        post(
            { result: { ok: false, error: workError(error) }, measuring: work.measuring },
            withMeasuringMemory([], work.measuring),
        );
        return;
    }
    // Taken from the blocks before they are posted, which moves their memory away.
    const columns = unlessFailed(() => measuringColumns(document, work.measuring));
    post({ result: { ok: true, document } }, points);
    const measured: ArrayBufferLike[] = [];
    const statistics =
        columns && unlessFailed(() => withLineWeights(measureSegments(columns, measured), columns, measured));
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
