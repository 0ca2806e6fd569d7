// A signal for views that sum up every open file: the collection changes when files open or close, but an
// edit changes only that file's own state.
import { readable, type Readable } from 'svelte/store';
import { fileStateCollection } from '../store';

/** Counts up whenever a file opens or closes or any open file changes. */
export const openFilesChanged: Readable<number> = readable(0, (set) => {
    let count = 0;
    let stops: (() => void)[] = [];
    const stopCollection = fileStateCollection.subscribe((states) => {
        stops.forEach((stop) => stop());
        stops = [...states.values()].map((state) => state.subscribe(() => set(++count)));
        set(++count);
    });
    return () => {
        stopCollection();
        stops.forEach((stop) => stop());
    };
});
