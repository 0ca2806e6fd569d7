// What the editor page does when it opens: the database connections, then the files its address names.
import { get } from 'svelte/store';
import { finishBeforeClose } from '../desktop';
import {
    appSettings,
    db,
    fileActionManager,
    fileStateCollection,
    loadFiles,
    reportFileTooLarge,
    selection,
} from '../store';
import { editorText } from './messages';
import { toast } from './toast';
import { downloadPageFiles, fileNameOf, pageFileRequest } from './page-files';

/** A browser asks before leaving while a change the page shows is still being stored. */
function askBeforeLeaving(event: BeforeUnloadEvent): void {
    if (fileActionManager.writing) event.preventDefault();
}

let withdrawCloseHold: (() => void) | undefined;

export async function connectEditorData(): Promise<void> {
    appSettings.connectToDatabase(db);
    // Changes are shown before they are stored: closing waits for them (the desktop window) or asks first.
    withdrawCloseHold ??= finishBeforeClose(() => fileActionManager.whenIdle());
    window.addEventListener('beforeunload', askBeforeLeaving);
    await fileStateCollection.connectToDatabase(db);
}

/** The editor opens with the first file of the user's order selected, unless a selection was made meanwhile. */
export async function selectFirstOpenFile(): Promise<void> {
    await fileStateCollection.whenSettled();
    if (get(selection).size > 0) return;
    const open = [...get(fileStateCollection).keys()];
    const first = get(appSettings.fileOrder).find((id) => open.includes(id)) ?? open[0];
    if (first !== undefined) selection.selectFile(first);
}

export function disconnectEditorData(): void {
    withdrawCloseHold?.();
    withdrawCloseHold = undefined;
    window.removeEventListener('beforeunload', askBeforeLeaving);
    appSettings.disconnectFromDatabase();
    fileStateCollection.disconnectFromDatabase();
}

function reportUnavailable(entries: string[]): void {
    if (entries.length === 0) return;
    toast.error(editorText('download_failed', { files: entries.join(', ') }));
}

/**
 * Downloads the files named by `files` and `ids` and opens them in one step. When any download fails
 * none is opened, and the user is told which ones failed.
 */
export async function openPageFiles(url: URL): Promise<void> {
    let request;
    try {
        request = pageFileRequest(url.searchParams, url.href);
    } catch (error) {
        console.error('files in the address:', error);
        reportUnavailable([url.searchParams.get('files') ?? '', url.searchParams.get('ids') ?? ''].filter(Boolean));
        return;
    }
    reportUnavailable(request.refused);
    if (request.urls.length === 0) return;
    const { files, failed, tooLarge } = await downloadPageFiles(request.urls);
    for (const address of tooLarge) reportFileTooLarge(fileNameOf(address) || address);
    if (failed.length > 0 || tooLarge.length > 0) {
        reportUnavailable(failed);
        return;
    }
    await loadFiles(files);
}
