import type { GPXFile } from 'gpx';
import { get } from 'svelte/store';
import { fileStateCollection } from '../files/collection';
import { GPXStatisticsTree } from '../files/statistics-tree';
import { fileActionManager } from '../history/file-action-manager';

/**
 * The current version of an open file: what the next change starts from. Inside a change this is the
 * version before the change.
 */
export function currentDocument(fileId: string): GPXFile | undefined {
    return fileActionManager.documents.get(fileId) ?? fileStateCollection.getFile(fileId);
}

/** The statistics of a document version, reusing the collection's when it holds that very version. */
export function statisticsOf(fileId: string, file: GPXFile): GPXStatisticsTree {
    const state = fileStateCollection.getFileState(fileId);
    const value = state ? get(state) : undefined;
    return value && value.file === file ? value.statistics : new GPXStatisticsTree(file);
}

/** The ids of every open file, including those a running change has added but not yet delivered. */
export function openFileIds(): Set<string> {
    const ids = new Set<string>(get(fileStateCollection).keys());
    for (const id of fileActionManager.documents.keys()) ids.add(id);
    return ids;
}

/**
 * `count` fresh file ids: the smallest numbers k ≥ 0 for which no open file (and no id in `taken`, such as
 * those given out earlier in the same change) is "gpx-" + k, ascending.
 */
export function getFileIds(count: number, taken: Iterable<string> = []): string[] {
    const used = openFileIds();
    for (const id of taken) used.add(id);
    const ids: string[] = [];
    for (let k = 0; ids.length < count; k++) {
        const id = `gpx-${k}`;
        if (!used.has(id)) ids.push(id);
    }
    return ids;
}
