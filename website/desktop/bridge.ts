// Connects the document to the desktop host once per page: saving through the native dialog, GPX files
// handed over on command lines, and outside links to the system's browser. Outside the host nothing changes.
import { isDesktop } from '../settings/build';
import { hostBridge, type HostBridge } from './host';
import { replaceSaveAs, hostSave } from './save';
import { routeOutsideLinks } from './links';
import { showNewWindowLinksInWindow } from './in-window';
import { desktopText, type DesktopMessage } from './messages';
import { closeRequestedEvent, closeWhenDone } from './close-guard';
import { toast, toastProvided, UNTIL_CLOSED } from '../shell/ports/toast';

/** A GPX file handed over by the host: its text, or (`encoding` "base64") its bytes when they are not UTF-8. */
export interface StartupFile {
    name: string;
    content: string;
    encoding?: 'base64';
}

/** What the document's loader reads of a handed-over file. */
export interface HandedFile {
    name: string;
    size: number;
    arrayBuffer(): Promise<ArrayBuffer>;
}

export type LoadFiles = (files: HandedFile[]) => Promise<unknown>;

const isStartupFile = (value: unknown): value is StartupFile =>
    typeof value === 'object' &&
    value !== null &&
    typeof (value as StartupFile).name === 'string' &&
    typeof (value as StartupFile).content === 'string' &&
    [undefined, 'base64'].includes((value as StartupFile).encoding);

function base64Bytes(text: string): Uint8Array<ArrayBuffer> {
    const binary = atob(text);
    const bytes = new Uint8Array(binary.length);
    for (let k = 0; k < binary.length; k++) bytes[k] = binary.charCodeAt(k);
    return bytes;
}

/**
 * The file's bytes as the file chooser would give them, which the loader decodes by the file's own encoding.
 * Made straight from the record rather than through a `File`: WebKit reads a Blob's bytes back from another
 * process, which cost a long file seconds. Each read gives the bytes afresh (the loader moves the first
 * read's memory to its worker).
 */
function handedFile(record: StartupFile): HandedFile {
    const bytes = () =>
        record.encoding === 'base64' ? base64Bytes(record.content) : new TextEncoder().encode(record.content);
    let first: Uint8Array<ArrayBuffer> | undefined = bytes();
    return {
        name: record.name,
        size: first.byteLength,
        arrayBuffer: async () => {
            const read = first ?? bytes();
            first = undefined;
            return read.buffer;
        },
    };
}

/** The text for each reason the host gives for a file it did not open. */
const refusalTexts: Record<string, DesktopMessage> = {
    missing: 'file_not_found',
    folder: 'file_is_folder',
    too_large: 'file_too_large',
    no_permission: 'file_no_permission',
    unreadable: 'file_unreadable',
    not_gpx: 'file_not_gpx',
};

interface RefusedFile {
    path: string;
    reason: string;
}

const isRefusedFile = (value: unknown): value is RefusedFile =>
    typeof value === 'object' &&
    value !== null &&
    typeof (value as RefusedFile).path === 'string' &&
    typeof (value as RefusedFile).reason === 'string';

/** Tells the user which files a start named but did not open, and why; an unknown reason reads as unreadable.
 *  The notices stay until closed: the other notices of a start-up would carry them away unread. */
export function refusedFilesHandler(refused: unknown): void {
    const files = Array.isArray(refused) ? refused.filter(isRefusedFile) : [];
    for (const { path, reason } of files) {
        toast.error(
            desktopText(Object.hasOwn(refusalTexts, reason) ? refusalTexts[reason] : 'file_unreadable', { path }),
            UNTIL_CLOSED,
        );
    }
}

/** Loads the handed-over files, in order, as one step; an empty or malformed list does nothing. */
export function startupFileHandler(loadFiles: LoadFiles): (records: unknown) => Promise<void> {
    return async (records) => {
        const files = Array.isArray(records) ? records.filter(isStartupFile) : [];
        if (files.length === 0) return;
        await loadFiles(files.map(handedFile));
    };
}

/** Everything the bridge sets up, given the host and the document's loader. */
export async function connectHost(host: HostBridge, loadFiles: LoadFiles): Promise<void> {
    replaceSaveAs(hostSave(host));
    routeOutsideLinks(host);
    showNewWindowLinksInWindow();
    const handle = startupFileHandler(loadFiles);
    const report = (error: unknown) => console.error(error);
    // A close asked for by the window manager waits for the changes the page shows, as the close button does.
    await host.listen(closeRequestedEvent, () => void closeWhenDone(host));
    // Subscribed before asking for the start-up files, so a second start during page start-up is not lost.
    await host.listen('open-files', (event) => void handle(event.payload).catch(report));
    await host.listen('refused-files', (event) => refusedFilesHandler(event.payload));
    const startup = await host.invoke<unknown>('startup_files').catch(() => []);
    await handle(startup).catch(report);
    const refused = await host.invoke<unknown>('refused_files').catch(() => []);
    void toastProvided().then(() => refusedFilesHandler(refused));
}

let started = false;

/** `loader` imports the document store's `loadFiles`; it is asked only inside the desktop window. */
export async function initDesktopBridge(loader: () => Promise<LoadFiles>): Promise<void> {
    if (started || !isDesktop()) return;
    started = true;
    // The document store loads while the bridge subscribes, so no handed-over file waits for both in turn.
    const loadFiles = loader();
    await connectHost(hostBridge()!, async (files) => (await loadFiles)(files));
}
