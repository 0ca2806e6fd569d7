// The files of the embed view: downloaded from the addresses its options name and held in memory only.
import { freeze } from 'immer';
import { ListFileItem, type GPXFile } from 'gpx';
import { appSettings, boundsManager, fileStateCollection, loadFile, MAX_GPX_FILE_BYTES, selection } from '../../store';
import { downloadPageFiles, fileNameOf } from '../../editor/page-files';
import { featureMessage } from '../../shell/featureMessages';
import { embedMessages } from './messages';

export const embeddedFileId = (index: number): string => `gpx-${index}-embed`;

export type EmbedProblemReason = 'not_found' | 'download_failed' | 'not_gpx' | 'too_large';

/** A file of the options that is not shown, and why. */
export interface EmbedProblem {
    file: string;
    reason: EmbedProblemReason;
}

export interface EmbeddedDownload {
    /** None when a download failed: then no file of the set is shown. */
    documents?: GPXFile[];
    problems: EmbedProblem[];
}

const problemOf = (url: string, reason: EmbedProblemReason): EmbedProblem => ({
    file: fileNameOf(url) || url,
    reason,
});

/** The sentence that tells the visitor about the problem. */
export function problemText(problem: EmbedProblem, lang: string): string {
    return featureMessage(
        embedMessages,
        problem.reason,
        { file: problem.file, size: Math.round(MAX_GPX_FILE_BYTES / (1024 * 1024)) },
        lang,
    );
}

/**
 * Downloads every address at once and reads each download as GPX. When any download fails there are no
 * documents; downloads that are not GPX are left out, and the others get the ids "gpx-<i>-embed" in order.
 * Every file left out is named among the problems, in address order.
 */
export async function downloadEmbeddedFiles(
    urls: readonly string[],
    fetcher: typeof fetch = fetch,
): Promise<EmbeddedDownload> {
    const { files, failed, missing, tooLarge } = await downloadPageFiles(urls, fetcher);
    if (failed.length > 0 || tooLarge.length > 0) {
        const problems = urls.flatMap((url) =>
            missing.includes(url)
                ? [problemOf(url, 'not_found')]
                : failed.includes(url)
                  ? [problemOf(url, 'download_failed')]
                  : tooLarge.includes(url)
                    ? [problemOf(url, 'too_large')]
                    : [],
        );
        return { problems };
    }
    const loaded = await Promise.all(files.map((file) => loadFile(file)));
    const problems = files.flatMap((file, index) =>
        loaded[index] === undefined ? [{ file: file.name, reason: 'not_gpx' as const }] : [],
    );
    const documents = loaded
        .filter((document): document is GPXFile => document !== undefined)
        .map((document, index) => {
            document._data.id = embeddedFileId(index);
            return freeze(document, true);
        });
    return { documents, problems };
}

/** Replaces the open files with these (never stored), selects them all and, when asked, fits the map to them. */
export function showEmbeddedFiles(documents: GPXFile[], fitMap: boolean): void {
    const ids = documents.map((document) => document._data.id as string);
    fileStateCollection.setEmbeddedFiles(documents);
    appSettings.fileOrder.set(ids);
    selection.set(ids.map((id) => new ListFileItem(id)));
    if (fitMap && ids.length > 0) boundsManager.fitBoundsOnLoad(ids);
}
