// Connects the document to the desktop host once per page: saving through the native dialog, GPX files
// handed over on command lines, and outside links to the system's browser. Outside the host nothing changes.
import { isDesktop } from '../settings/build';
import { hostBridge, type HostBridge } from './host';
import { replaceSaveAs, hostSave } from './save';
import { routeOutsideLinks } from './links';

/** A GPX file handed over by the host. */
export interface StartupFile {
    name: string;
    content: string;
}

export type LoadFiles = (files: File[]) => Promise<unknown>;

const isStartupFile = (value: unknown): value is StartupFile =>
    typeof value === 'object' &&
    value !== null &&
    typeof (value as StartupFile).name === 'string' &&
    typeof (value as StartupFile).content === 'string';

/** Loads the handed-over files, in order, as one step; an empty or malformed list does nothing. */
export function startupFileHandler(loadFiles: LoadFiles): (records: unknown) => Promise<void> {
    return async (records) => {
        const files = Array.isArray(records) ? records.filter(isStartupFile) : [];
        if (files.length === 0) return;
        await loadFiles(
            files.map((record) => new File([record.content], record.name, { type: 'application/gpx+xml' })),
        );
    };
}

/** Everything the bridge sets up, given the host and the document's loader. */
export async function connectHost(host: HostBridge, loadFiles: LoadFiles): Promise<void> {
    replaceSaveAs(hostSave(host));
    routeOutsideLinks(host);
    const handle = startupFileHandler(loadFiles);
    const report = (error: unknown) => console.error(error);
    // Subscribed before asking for the start-up files, so a second start during page start-up is not lost.
    await host.listen('open-files', (event) => void handle(event.payload).catch(report));
    const startup = await host.invoke<unknown>('startup_files').catch(() => []);
    await handle(startup).catch(report);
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
