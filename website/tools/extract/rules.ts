import { ListFileItem, ListTrackItem, type GPXFile, type ListItem } from 'gpx';

/** The open document of a file id, if any. */
export type DocumentLookup = (fileId: string) => GPXFile | undefined;

/** Whether the item is a file or an existing track holding more than one segment. */
export function hasSeveralTraces(item: ListItem, documentOf: DocumentLookup): boolean {
    const file = documentOf(item.getFileId());
    if (!file) return false;
    if (item instanceof ListFileItem) return file.trk.reduce((sum, track) => sum + track.trkseg.length, 0) > 1;
    if (item instanceof ListTrackItem) return (file.trk[item.getTrackIndex()]?.trkseg.length ?? 0) > 1;
    return false;
}

/** Extracting splits every selected item into its traces, so each must have more than one. */
export function canExtract(items: readonly ListItem[], documentOf: DocumentLookup): boolean {
    return items.length > 0 && items.every((item) => hasSeveralTraces(item, documentOf));
}
