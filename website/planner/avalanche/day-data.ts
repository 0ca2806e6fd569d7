// What the panel loads for a day once the route is analysed: the bulletins along it and the snow conditions
// at its start, highest point and end. Each part tells "none" apart from "could not be loaded".
import { bulletinsAlongRoute, type BulletinLookup } from './bulletins';
import { fetchSnowConditions, NoForecastError, type ConditionsPoint, type SnowConditions } from './snow';
import type { AvalancheSample } from './terrain-analysis';

export interface DayData {
    lookup?: BulletinLookup;
    conditions?: SnowConditions;
    /** The forecast service failed (as opposed to having no forecast for the day). */
    conditionsFailed: boolean;
}

/** The highest sample with a known elevation (the first of equal ones). */
export function highestSample(samples: AvalancheSample[]): AvalancheSample | undefined {
    let best: AvalancheSample | undefined;
    for (const sample of samples) {
        if (sample.elevation !== undefined && (best === undefined || sample.elevation > best.elevation!)) best = sample;
    }
    return best;
}

/** Start, highest point (the start when no elevation is known) and end. */
export function conditionsPoints(samples: AvalancheSample[]): ConditionsPoint[] {
    if (samples.length === 0) return [];
    const point = (label: ConditionsPoint['label'], s: AvalancheSample): ConditionsPoint => ({
        label,
        lat: s.lat,
        lon: s.lon,
        ...(s.elevation === undefined ? {} : { elevation: s.elevation }),
    });
    const highest = highestSample(samples) ?? samples[0];
    return [point('start', samples[0]), point('highest', highest), point('end', samples[samples.length - 1])];
}

export async function loadDayData(samples: AvalancheSample[], day: string, language: string): Promise<DayData> {
    const points = conditionsPoints(samples);
    const [lookup, conditions] = await Promise.allSettled([
        bulletinsAlongRoute(samples, day, language),
        fetchSnowConditions(points, day),
    ]);
    if (conditions.status === 'rejected' && !(conditions.reason instanceof NoForecastError)) {
        console.error(conditions.reason);
    }
    return {
        lookup: lookup.status === 'fulfilled' ? lookup.value : undefined,
        conditions: conditions.status === 'fulfilled' ? conditions.value : undefined,
        conditionsFailed: conditions.status === 'rejected' && !(conditions.reason instanceof NoForecastError),
    };
}
