import { writable } from 'svelte/store';

/** The info dialog of the selected file or track is open. */
export const editMetadata = writable(false);
/** The appearance dialog of the selected files or tracks is open. */
export const editStyle = writable(false);
