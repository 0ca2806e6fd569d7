import type { RouteSample } from '../../tools/travel/travel-time';

const EARTH_KM = 6371.0088;
const DEGREE = Math.PI / 180;

/**
 * Samples every stepKm along a straight line from a start point, heading north (0) or east (90), with
 * the elevation the function gives at each km (none when it gives undefined).
 */
export function lineSamples(
    start: { lat: number; lon: number },
    lengthKm: number,
    stepKm: number,
    heading: 0 | 90 = 0,
    elevation: (km: number) => number | undefined = () => undefined,
): RouteSample[] {
    const samples: RouteSample[] = [];
    const count = Math.round(lengthKm / stepKm);
    for (let i = 0; i <= count; i++) {
        const km = i * stepKm;
        const angle = km / EARTH_KM / DEGREE;
        const lat = heading === 0 ? start.lat + angle : start.lat;
        const lon = heading === 0 ? start.lon : start.lon + angle / Math.cos(start.lat * DEGREE);
        const sample: RouteSample = { lat, lon, km, index: i };
        const ele = elevation(km);
        if (ele !== undefined) sample.ele = ele;
        samples.push(sample);
    }
    return samples;
}

/** The same samples moved east by the given metres. */
export function shiftedEast(samples: RouteSample[], metres: number): RouteSample[] {
    return samples.map((s) => ({ ...s, lon: s.lon + metres / 1000 / EARTH_KM / DEGREE / Math.cos(s.lat * DEGREE) }));
}
