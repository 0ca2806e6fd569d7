import { ListFileItem, ListTrackItem, type ListItem } from 'gpx';
import { hasSeveralTraces, type DocumentLookup } from '../extract/rules';

export enum MergeType {
    TRACES = 'traces',
    CONTENTS = 'contents',
}

/** Several items, or one file or track with several traces of its own to connect. */
export function canMergeTraces(items: readonly ListItem[], documentOf: DocumentLookup): boolean {
    if (items.length > 1) return true;
    return items.length === 1 && hasSeveralTraces(items[0], documentOf);
}

/** Several items, one of them able to receive the others' contents. */
export function canMergeContents(items: readonly ListItem[]): boolean {
    return items.length > 1 && items.some((item) => item instanceof ListFileItem || item instanceof ListTrackItem);
}
