import { writable } from 'svelte/store';

export enum SplitType {
    FILES = 'files',
    TRACKS = 'tracks',
    SEGMENTS = 'segments',
}

/** How the scissors tool splits: into files, tracks or segments. */
export const splitAs = writable<SplitType>(SplitType.FILES);
