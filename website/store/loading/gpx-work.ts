// Reading and writing GPX text, the same whether it runs in the worker or, for small files, on the page.
import { configureGPX, GPXSyntaxError, NotGPXError, readGPX, writeGPX, type GPXFileType, type GPXSettings } from 'gpx';
import { decodeGPXBytes } from './decode';

export type GPXWork = { kind: 'read'; bytes: Uint8Array } | { kind: 'write'; data: GPXFileType; settings: GPXSettings };

/** A reader error in a form that crosses to the page: an Error's own class does not survive the copy. */
export type GPXWorkError =
    | { kind: 'syntax'; reason: string; line: number; column: number }
    | { kind: 'not-gpx'; rootName: string | undefined }
    | { kind: 'other'; message: string };

export type GPXWorkResult =
    { ok: true; data: GPXFileType } | { ok: true; text: string } | { ok: false; error: GPXWorkError };

function workError(error: unknown): GPXWorkError {
    if (error instanceof GPXSyntaxError) {
        return { kind: 'syntax', reason: error.reason, line: error.line, column: error.column };
    }
    if (error instanceof NotGPXError) return { kind: 'not-gpx', rootName: error.rootName };
    return { kind: 'other', message: String(error) };
}

export function doGPXWork(work: GPXWork): GPXWorkResult {
    try {
        if (work.kind === 'read') return { ok: true, data: readGPX(decodeGPXBytes(work.bytes)) };
        configureGPX(work.settings);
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
