// Reading and writing GPX text, the same whether it runs in the worker or, for small files, on the page.
import {
    configureGPX,
    GPXFile,
    GPXSyntaxError,
    NotGPXError,
    readGPX,
    writeGPX,
    type GPXFileType,
    type GPXSettings,
} from 'gpx';
import { updateAnchorPoints } from '../files/anchors';
import { packDocument, type PackedDocument } from '../files/packed-document';
import { decodeGPXBytes } from './decode';

export type GPXWork =
    | { kind: 'read'; bytes: Uint8Array; settings: GPXSettings }
    | { kind: 'write'; data: GPXFileType; settings: GPXSettings };

/** A reader error in a form that crosses to the page: an Error's own class does not survive the copy. */
export type GPXWorkError =
    | { kind: 'syntax'; reason: string; line: number; column: number }
    | { kind: 'not-gpx'; rootName: string | undefined }
    | { kind: 'other'; message: string };

export type GPXWorkResult =
    { ok: true; document: PackedDocument } | { ok: true; text: string } | { ok: false; error: GPXWorkError };

export function workError(error: unknown): GPXWorkError {
    if (error instanceof GPXSyntaxError) {
        return { kind: 'syntax', reason: error.reason, line: error.line, column: error.column };
    }
    if (error instanceof NotGPXError) return { kind: 'not-gpx', rootName: error.rootName };
    return { kind: 'other', message: String(error) };
}

/**
 * The document of a file's bytes with its routing anchors marked, packed; `buffers` collects the memory of
 * its columns, for a transfer to the page.
 */
function readDocument(bytes: Uint8Array, buffers: ArrayBufferLike[]): PackedDocument {
    const file = new GPXFile(readGPX(decodeGPXBytes(bytes)));
    updateAnchorPoints(file);
    return packDocument(file, buffers);
}

export function doGPXWork(work: GPXWork, buffers: ArrayBufferLike[] = []): GPXWorkResult {
    try {
        configureGPX(work.settings);
        if (work.kind === 'read') return { ok: true, document: readDocument(work.bytes, buffers) };
        return { ok: true, text: writeGPX(work.data) };
    } catch (error) {
        return { ok: false, error: workError(error) };
    }
}

/** The error the reader threw, rebuilt on the page. */
export function rebuiltError(error: GPXWorkError): Error {
    if (error.kind === 'syntax') return new GPXSyntaxError(error.reason, error.line, error.column);
    if (error.kind === 'not-gpx') return new NotGPXError(error.rootName);
    return new Error(error.message);
}
