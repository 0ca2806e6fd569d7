// The files of the embed view: downloaded from the addresses its options name and held in memory only.
import { freeze } from 'immer';
import { ListFileItem, type GPXFile } from 'gpx';
import { appSettings, boundsManager, fileStateCollection, loadFile, selection } from '../../store';
import { downloadPageFiles } from '../../editor/page-files';

export const embeddedFileId = (index: number): string => `gpx-${index}-embed`;

/**
 * Downloads every address at once and reads each download as GPX. When any download fails there is no
 * result; downloads that are not GPX are left out, and the others get the ids "gpx-<i>-embed" in order.
 */
export async function downloadEmbeddedFiles(
    urls: readonly string[],
    fetcher: typeof fetch = fetch,
): Promise<GPXFile[] | undefined> {
    const { files, failed, tooLarge } = await downloadPageFiles(urls, fetcher);
    if (failed.length > 0 || tooLarge.length > 0) return undefined;
    const documents = await Promise.all(files.map((file) => loadFile(file)));
    return documents
        .filter((document): document is GPXFile => document !== undefined)
        .map((document, index) => {
            document._data.id = embeddedFileId(index);
            return freeze(document, true);
        });
}

/** Replaces the open files with these (never stored), selects them all and, when asked, fits the map to them. */
export function showEmbeddedFiles(documents: GPXFile[], fitMap: boolean): void {
    const ids = documents.map((document) => document._data.id as string);
    fileStateCollection.setEmbeddedFiles(documents);
    appSettings.fileOrder.set(ids);
    selection.set(ids.map((id) => new ListFileItem(id)));
    if (fitMap && ids.length > 0) boundsManager.fitBoundsOnLoad(ids);
}
