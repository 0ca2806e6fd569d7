// Routes drawn in metres east and north of a fixed place, for the navigation tests.
import type { RouteSample } from '../../tools/travel/travel-time';

const origin = { lat: 42.5, lon: 1.5 };
const metresPerDegree = (6_371_000 * Math.PI) / 180;

/** The position `east` and `north` metres from the origin. */
export function at(east: number, north: number): { lat: number; lon: number } {
    return {
        lat: origin.lat + north / metresPerDegree,
        lon: origin.lon + east / (metresPerDegree * Math.cos((origin.lat * Math.PI) / 180)),
    };
}

/** Samples every `step` metres along straight legs through the given corners (metres east, north). */
export function samplesThrough(corners: [number, number][], step = 10, ele?: (km: number) => number): RouteSample[] {
    const samples: RouteSample[] = [];
    let km = 0;
    const push = (e: number, n: number) => samples.push({ ...at(e, n), km, index: samples.length, ele: ele?.(km) });
    push(...corners[0]);
    for (let k = 1; k < corners.length; k++) {
        const [e0, n0] = corners[k - 1];
        const [e1, n1] = corners[k];
        const length = Math.hypot(e1 - e0, n1 - n0);
        const steps = Math.max(1, Math.round(length / step));
        for (let s = 1; s <= steps; s++) {
            km += length / steps / 1000;
            push(e0 + ((e1 - e0) * s) / steps, n0 + ((n1 - n0) * s) / steps);
        }
    }
    return samples;
}
