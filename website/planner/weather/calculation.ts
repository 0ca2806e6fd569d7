// One press of Calculate: the forecast and the warnings asked at the same time, and what is reported after.
import { track } from '../../shell/ports/analytics';
import type { TravelTimes } from '../../tools/travel/travel-time';
import { fetchRouteForecast, sampleRouteForWeather, type HourlySeries, type WeatherSample } from './forecast';
import { checkWarnings, routeBox, type Box, type RouteWarning, type WarningsCheck } from './warnings';

export interface WeatherCalculation {
    travel: TravelTimes;
    samples: WeatherSample[];
    /** One series per place; null when the forecast could not be fetched. */
    series: (HourlySeries | undefined)[] | null;
    warnings: WarningsCheck;
}

export interface WeatherSources {
    forecast: (samples: WeatherSample[]) => Promise<(HourlySeries | undefined)[]>;
    warnings: (box: Box, language: string) => Promise<WarningsCheck>;
}

const publicSources: WeatherSources = {
    forecast: (samples) => fetchRouteForecast(samples),
    warnings: (box, language) => checkWarnings(box, language),
};

/** Fetches the forecast of the route's places while the warnings of its box are checked; waits for both. */
export async function calculateWeather(
    travel: TravelTimes,
    language: string,
    sources: WeatherSources = publicSources,
): Promise<WeatherCalculation> {
    const samples = sampleRouteForWeather(travel);
    const warnings = sources.warnings(routeBox(travel.points), language);
    const series = await sources.forecast(samples).catch((error: unknown) => {
        console.error('weather forecast:', error);
        return null;
    });
    return { travel, samples, series, warnings: await warnings };
}

/** The usage events of a calculation: its warnings status and count, then one event per warning met. */
export function recordCalculation(status: WarningsCheck['status'], matched: RouteWarning[]): void {
    track('weather.calculate', { warnings: status, found: matched.length });
    for (const met of matched) track('weather.warning', { level: met.warning.level });
}
