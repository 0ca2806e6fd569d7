import { GPXGlobalStatistics, ListRootItem, type ExcludeKey } from 'gpx';
import { get, writable } from 'svelte/store';
import { appSettings, fileStateCollection, gpxStatistics, selection, track } from '../../store';
import { writeGPXText } from '../../store/loading/off-thread';
import { gpxFileName, zipEntryNames } from './names';
import { saveAs } from '../../desktop/save';

export enum ExportState {
    NONE = 0,
    SELECTION = 1,
    ALL = 2,
}

/** What the export dialog exports; the dialog is open while this is not NONE. */
export const exportState = writable<ExportState>(ExportState.NONE);

export type ExportOptions = Record<ExcludeKey, boolean>;

/** The dialog's choices, kept while the page lives. */
export const exportOptions = writable<ExportOptions>({
    time: true,
    hr: true,
    cad: true,
    atemp: true,
    power: true,
    extensions: false,
});

export const ZIP_NAME = 'gpx-files.zip';
const GPX_TYPE = 'application/gpx+xml';

export function excludeList(options: ExportOptions): ExcludeKey[] {
    return (Object.keys(options) as ExcludeKey[]).filter((key) => !options[key]);
}

/** Options whose data the exported files do not hold are not offered. */
export function hiddenOptions(statistics: GPXGlobalStatistics): Record<ExcludeKey, boolean> {
    return {
        time: statistics.time.total === 0,
        hr: statistics.hr.count === 0,
        cad: statistics.cad.count === 0,
        atemp: statistics.atemp.count === 0,
        power: statistics.power.count === 0,
        extensions: Object.keys(statistics.extensions).length === 0,
    };
}

/** Totals of what an export of this kind writes. */
export function exportStatistics(state: ExportState): GPXGlobalStatistics {
    if (state === ExportState.SELECTION) return get(gpxStatistics).global;
    const totals = new GPXGlobalStatistics();
    fileStateCollection.forEach((id) => {
        const tree = fileStateCollection.getStatistics(id);
        if (tree) totals.mergeWith(tree.getStatisticsFor(new ListRootItem()).global);
    });
    return totals;
}

/** True once the file was written (a cancelled save dialog gives false). */
export async function downloadGPXFile(fileId: string, exclude: readonly ExcludeKey[]): Promise<boolean> {
    const file = fileStateCollection.getFile(fileId);
    if (!file) return false;
    return saveAs(await writeGPXText(file, exclude), gpxFileName(file.metadata.name), GPX_TYPE);
}

/** The archive of the open files among the ids, or nothing when none is open. */
export async function buildZip(fileIds: readonly string[], exclude: readonly ExcludeKey[]): Promise<Blob | undefined> {
    const files = fileIds.flatMap((id) => fileStateCollection.getFile(id) ?? []);
    if (files.length === 0) return undefined;
    // The archive library loads with the first archive, not with the editor.
    const { default: JSZip } = await import('jszip');
    const zip = new JSZip();
    const names = zipEntryNames(files.map((file) => file.metadata.name));
    const texts = await Promise.all(files.map((file) => writeGPXText(file, exclude)));
    texts.forEach((text, index) => zip.file(names[index], text));
    return zip.generateAsync({ type: 'blob', compression: 'STORE' });
}

/** True once the archive was written. */
export async function downloadZip(fileIds: readonly string[], exclude: readonly ExcludeKey[]): Promise<boolean> {
    const archive = await buildZip(fileIds, exclude);
    return archive ? saveAs(archive, ZIP_NAME) : false;
}

/** Counts the export as asked (what the save dialog then does is the user's), then writes it. */
export async function exportFiles(fileIds: readonly string[], exclude: readonly ExcludeKey[]): Promise<void> {
    track('file.export', { format: fileIds.length > 1 ? 'zip' : 'gpx', count: fileIds.length });
    if (fileIds.length > 1) await downloadZip(fileIds, exclude);
    else if (fileIds.length === 1) await downloadGPXFile(fileIds[0], exclude);
}

/** Files holding selected items, each once, in the user's file order. */
export function selectedFileIds(): string[] {
    const ids: string[] = [];
    selection.applyToOrderedSelectedItemsFromFile((fileId) => {
        if (!ids.includes(fileId)) ids.push(fileId);
    }, false);
    return ids;
}

export const exportSelection = (exclude: readonly ExcludeKey[]) => exportFiles(selectedFileIds(), exclude);
export const exportAll = (exclude: readonly ExcludeKey[]) => exportFiles(get(appSettings.fileOrder) ?? [], exclude);
