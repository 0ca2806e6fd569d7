// Opening files is one pipeline, its stages called in this order from `loadFiles`: read bytes (`readBytes`),
// then, in the GPX worker for a big file (`readGPXBytes` in off-thread.ts, which runs `readStages` in
// gpx-work.ts), decode (decode.ts), parse (gpx's reader, the track points straight into blocks), pack
// (files/packed-document.ts) and measure (files/measured-segments.ts); back on the page the points are
// built from their blocks (`unpackDocument`), and the documents are stored in one step (`openDocuments`).
import { GPXSyntaxError, NotGPXError, type GPXFile } from 'gpx';
import { fileActions } from '../actions/file-actions';
import { GPXFileStateCollectionObserver } from '../files/collection';
import { storeText, type StoreMessage } from '../messages';
import { track } from '../../shell/ports/analytics';
import { toast } from '../../shell/ports/toast';
import { selection } from '../selection/selection';
import { boundsManager } from './bounds-manager';
import { MAX_GPX_FILE_BYTES } from './decode';
import { prepareToRead, readGPXBytes } from './off-thread';

/** What loading needs of a file: a browser `File` is one. */
export interface GPXSource {
    name: string;
    size: number;
    arrayBuffer(): Promise<ArrayBuffer>;
}

/** The file name without its last extension (a name without "." stays whole). */
export function nameWithoutExtension(name: string): string {
    const dot = name.lastIndexOf('.');
    return dot > 0 ? name.slice(0, dot) : name;
}

function report(key: StoreMessage, name: string, line = 0): void {
    toast.error(storeText(key, { file: name, size: Math.round(MAX_GPX_FILE_BYTES / (1024 * 1024)), line }));
}

/** Tells the user that the named file was not opened because it is above `MAX_GPX_FILE_BYTES`. */
export function reportFileTooLarge(name: string): void {
    report('file_too_large', name);
}

/** A load still running after this long is announced, so a big file does not look like nothing happened. */
const PROGRESS_AFTER_MS = 400;

/** The file's bytes; none when they cannot be read, and the user is told. */
async function readBytes(file: GPXSource): Promise<Uint8Array | undefined> {
    try {
        return new Uint8Array(await file.arrayBuffer());
    } catch (error) {
        console.error('reading', file.name, error);
        report('file_unreadable', file.name);
        return undefined;
    }
}

/**
 * The document of the file's bytes, decoded, parsed, packed and measured off the page, telling the user when
 * it takes long; none when it is damaged or not GPX, and the user is told which and why.
 */
async function readDocument(file: GPXSource, bytes: Uint8Array): Promise<GPXFile | undefined> {
    const progress = setTimeout(() => toast.info(storeText('file_opening', { file: file.name })), PROGRESS_AFTER_MS);
    try {
        return await readGPXBytes(bytes, async () => new Uint8Array(await file.arrayBuffer()));
    } catch (error) {
        if (error instanceof GPXSyntaxError) report('file_damaged', file.name, error.line);
        else if (error instanceof NotGPXError) report('file_not_gpx', file.name);
        else {
            console.error('reading', file.name, error);
            report('file_unreadable', file.name);
        }
        return undefined;
    } finally {
        clearTimeout(progress);
    }
}

/**
 * Reads and parses one GPX file; a file without a name in its metadata is named after the file. A file
 * that cannot be read, is too large, damaged or not GPX gives none, and the user is told which one and why.
 */
export async function loadFile(file: GPXSource): Promise<GPXFile | undefined> {
    if (file.size > MAX_GPX_FILE_BYTES) {
        report('file_too_large', file.name);
        return undefined;
    }
    prepareToRead(file.size);
    const bytes = await readBytes(file);
    const document = bytes && (await readDocument(file, bytes));
    if (!document) return undefined;
    if (!document.metadata.name?.trim()) document.metadata.name = nameWithoutExtension(file.name);
    return document;
}

/**
 * Reads the files one after another and opens those that could be read in one step: the first is
 * selected and the map fits them. Resolves with the new ids.
 */
export async function loadFiles(files: Iterable<GPXSource>): Promise<string[]> {
    const documents: GPXFile[] = [];
    for (const file of files) {
        const document = await loadFile(file);
        if (document) documents.push(document);
    }
    return openDocuments(documents);
}

/** What an opening tells the view of the files it opens. */
interface OpeningView {
    /** The ids the files are to be listed under (told again when they change). */
    expect(ids: string[]): void;
    /** The opening has ended with these ids (none when nothing was opened). */
    opened(ids: string[]): void;
}

/**
 * Selects the first of the documents being opened and fits the map to them as soon as the collection
 * lists them, before their documents are shown: the map is first given their lines at the fitted zoom
 * and with the selection's widths, and nothing changes them again. Documents opened under ids already
 * listed (or stored under other ids than first heard) are selected and fitted when the opening ends.
 */
function viewOpening(documents: GPXFile[]): OpeningView {
    const fit = boundsManager.fitOpening(documents);
    let expected: string[] = [];
    let selected: string | undefined;
    const show = (ids: string[]) => {
        if (selected !== ids[0]) {
            selected = ids[0];
            selection.selectFileWhenLoaded(ids[0]);
        }
        fit();
    };
    const listing = new GPXFileStateCollectionObserver(
        (added) => {
            if (expected.some((id) => added.has(id))) show(expected);
        },
        () => {},
        () => {},
    );
    return {
        expect: (ids) => (expected = ids),
        opened: (ids) => {
            listing.destroy();
            if (ids.length > 0) show(ids);
        },
    };
}

/**
 * Opens documents already read in one step, as `loadFiles` does: the first is selected and the map fits
 * them. Resolves with the new ids in the documents' order (none when the step was not saved).
 */
export async function openDocuments(documents: GPXFile[]): Promise<string[]> {
    if (documents.length === 0) return [];
    const view = viewOpening(documents);
    let ids: string[] = [];
    try {
        ids = await fileActions.addMultiple(documents, view.expect);
    } finally {
        view.opened(ids);
    }
    if (ids.length === 0) return [];
    track('file.load', { count: documents.length });
    return ids;
}
