// Reading and writing GPX text, the same whether it runs in the worker or, for small files, on the page.
import {
    configureGPX,
    GPXSyntaxError,
    NotGPXError,
    readGPXCollected,
    writeGPX,
    type GPXFileType,
    type GPXSettings,
    type MeasuredColumns,
} from 'gpx';
import { blockCollector } from '../files/block-collector';
import {
    measureSegments,
    measuringColumns,
    packCollectedDocument,
    type MeasuredSegment,
    type PackedDocument,
} from '../files/packed-document';
import { decodeGPXBytes } from './decode';

export type GPXWork =
    | { kind: 'read'; bytes: Uint8Array; settings: GPXSettings }
    | { kind: 'write'; data: GPXFileType; settings: GPXSettings };

/** A reader error in a form that crosses to the page: an Error's own class does not survive the copy. */
export type GPXWorkError =
    | { kind: 'syntax'; reason: string; line: number; column: number }
    | { kind: 'not-gpx'; rootName: string | undefined }
    | { kind: 'other'; message: string };

/** A read's statistics are left out when they follow the document in a message of their own. */
export type GPXWorkResult =
    | { ok: true; document: PackedDocument; statistics?: MeasuredSegment[] }
    | { ok: true; text: string }
    | { ok: false; error: GPXWorkError };

/** What the worker posts: the work's result, then, for a read, the statistics of its document. */
export type GPXWorkMessage = { result: GPXWorkResult } | { statistics: MeasuredSegment[] | undefined };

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

// The columns a read's statistics are measured from, kept for the next read: fresh memory costs more than
// filling it (see gpx's statistics).
const measuring: MeasuredColumns[] = [];

/** The work's whole result at once; `buffers` collects the memory of its columns, for a transfer. */
export function doGPXWork(work: GPXWork, buffers: ArrayBufferLike[] = []): GPXWorkResult {
    try {
        configureGPX(work.settings);
        if (work.kind === 'write') return { ok: true, text: writeGPX(work.data) };
        const document = readDocument(work.bytes, buffers);
        return { ok: true, document, statistics: measureSegments(measuringColumns(document, measuring), buffers) };
    } catch (error) {
        return { ok: false, error: workError(error) };
    }
}

/**
 * The work's result as the worker posts it: a read's document as soon as its points are packed, its
 * statistics after, so that the page builds the points while the worker measures them.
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
    let document: PackedDocument;
    const points: ArrayBufferLike[] = [];
    try {
        configureGPX(work.settings);
        document = readDocument(work.bytes, points);
    } catch (error) {
        post({ result: { ok: false, error: workError(error) } }, []);
        return;
    }
    // Taken from the blocks before they are posted, which moves their memory away.
    const columns = unlessFailed(() => measuringColumns(document, measuring));
    post({ result: { ok: true, document } }, points);
    const measured: ArrayBufferLike[] = [];
    const statistics = columns && unlessFailed(() => measureSegments(columns, measured));
    post({ statistics }, statistics ? measured : []);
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
