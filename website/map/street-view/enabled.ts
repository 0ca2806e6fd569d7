import { writable } from 'svelte/store';

/** Street-level imagery is being picked on the map. */
export const streetViewEnabled = writable(false);
