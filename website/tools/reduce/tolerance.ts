import { writable } from 'svelte/store';

/** The finest and coarsest tolerances of the slider, in metres. */
export const FINEST_TOLERANCE = 0.1;
export const COARSEST_TOLERANCE = 10_000;
export const SLIDER_MAX = 100;
/** Where the slider starts each time the panel opens (about 31.6 m). */
export const SLIDER_START = 50;

/** The distance tolerance of the reduce tool in metres; it keeps its value after the panel closes. */
export const tolerance = writable(0);

/** The tolerance of a slider position 0 … 100: logarithmic from 0.1 m to 10 km. */
export function toleranceAt(value: number): number {
    const steps = SLIDER_MAX / Math.log2(COARSEST_TOLERANCE / FINEST_TOLERANCE);
    return FINEST_TOLERANCE * 2 ** (value / steps);
}
