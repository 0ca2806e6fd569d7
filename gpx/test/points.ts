import type { MeasuredPoint } from '../src/statistics';

export interface PointOptions {
	ele?: number;
	/** Seconds after 2024-05-01T10:00:00Z. */
	t?: number;
	atemp?: number;
	hr?: number;
	cad?: number;
	power?: number;
	tags?: Record<string, string>;
}

export const T0 = Date.UTC(2024, 4, 1, 10, 0, 0);

/** Degrees of longitude on the equator that make the given number of km. */
export const KM = 1 / 111.19508;

export function point(lat: number, lon: number, o: PointOptions = {}): MeasuredPoint {
	return {
		attributes: { lat, lon },
		ele: o.ele,
		time: o.t === undefined ? undefined : new Date(T0 + o.t * 1000),
		getTemperature: () => o.atemp,
		getHeartRate: () => (o.hr ? o.hr : undefined),
		getCadence: () => o.cad,
		getPower: () => o.power,
		getExtensions: () => o.tags ?? {},
	};
}

/** Points along the equator at the given km. */
export function line(kms: number[], options: (k: number) => PointOptions = () => ({})): MeasuredPoint[] {
	return kms.map((km, k) => point(0, km * KM, options(k)));
}
