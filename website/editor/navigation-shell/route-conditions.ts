// The conditions of the day for the route the shell's sheet shows: official warnings, the avalanche danger
// and the weather at the highest point. Each is asked only where it can apply.
import { get } from 'svelte/store';
import { computeTravelTimes, type RouteSample } from '../../tools/travel/travel-time';
import { formatLocalDate } from '../../planner/route';
import { plannerActivity, plannerRest, plannerSpeed } from '../../planner/stores';
import { isWinterSeason } from '../../planner/navigation/activity';

/** Below this the avalanche line is not shown, m. */
const avalancheAltitude = 1200;

/** The highest sample; one without elevation counts as far below any other. */
export function highestSample(samples: RouteSample[]): RouteSample {
    return samples.reduce((best, sample) => ((sample.ele ?? -1e9) > (best.ele ?? -1e9) ? sample : best));
}

/** The avalanche line belongs to winter routes that reach 1,200 m. */
export function avalancheLineApplies(date: Date, highest: RouteSample): boolean {
    return isWinterSeason(date) && (highest.ele ?? -1e9) >= avalancheAltitude;
}

/** The official warnings met on the way when leaving now; none when the route is outside their coverage. */
export async function routeWarnings(samples: RouteSample[], language: string, now: Date) {
    const { meetsWarningCoverage, routeBox, fetchWeatherWarnings, matchWarningsToRoute } =
        await import('../../planner/weather/warnings');
    const box = routeBox(samples);
    if (!meetsWarningCoverage(box)) return undefined;
    const warnings = await fetchWeatherWarnings(box, language);
    const travel = computeTravelTimes(samples, get(plannerActivity), get(plannerSpeed), get(plannerRest));
    return matchWarningsToRoute(warnings, travel, now);
}

/** The highest danger level of the bulletins the route crosses today, or none. */
export async function routeDangerLevel(samples: RouteSample[], now: Date, language: string) {
    const { bulletinsAlongRoute } = await import('../../planner/avalanche/bulletins');
    const lookup = await bulletinsAlongRoute(samples, formatLocalDate(now), language.split('-')[0]);
    return lookup.regions.length === 0 ? undefined : Math.max(...lookup.regions.map((region) => region.level));
}

export interface HighPointWeather {
    /** Rounded, with "°"; "–" when the forecast lacks it. */
    min: string;
    max: string;
    /** The lowest freezing level, rounded to 100 m; "–" when unknown. */
    fl: string;
    snow: number;
    from: string;
    to: string;
}

export async function highPointWeather(highest: RouteSample, now: Date): Promise<HighPointWeather | undefined> {
    const { fetchSnowConditions } = await import('../../planner/avalanche/snow');
    const { roundedOrMissing } = await import('../../planner/weather/weather-text');
    const conditions = await fetchSnowConditions(
        [{ label: 'highest', lat: highest.lat, lon: highest.lon, elevation: highest.ele ?? 0 }],
        formatLocalDate(now),
    );
    const point = conditions.points[0];
    if (!point) return undefined;
    return {
        min: roundedOrMissing(point.tempMin, '°'),
        max: roundedOrMissing(point.tempMax, '°'),
        fl: point.freezingLevel ? String(Math.round(point.freezingLevel.min / 100) * 100) : '–',
        snow: Math.round(point.newSnow72h),
        from: conditions.sunrise,
        to: conditions.sunset,
    };
}
