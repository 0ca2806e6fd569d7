// Snow and weather of a day at a few points of a route, from the Open-Meteo forecast service.
import { fetchJSON } from '../../map/offline/fetch';
import { openMeteoUrl } from '../../settings/build';

export type ConditionsLabel = 'start' | 'highest' | 'end';

export interface ConditionsPoint {
    label: ConditionsLabel;
    lat: number;
    lon: number;
    /** m; none leaves the elevation to the service's own model. */
    elevation?: number;
}

export interface PointConditions {
    label: ConditionsLabel;
    elevation?: number;
    /** cm of snowfall over the three days before the date. */
    newSnow72h: number;
    snowfallDay: number;
    /** cm at 12:00 of the date. */
    snowDepth?: number;
    /** m, between 07:00 and 17:00. */
    freezingLevel?: { min: number; max: number };
    /** °C; null when the forecast lacks it. */
    tempMin: number | null;
    tempMax: number | null;
    /** Highest gust, km/h; null when the forecast lacks it. */
    windMax: number | null;
    /** Dominant wind direction, degrees; null when the forecast lacks it. */
    windFrom: number | null;
}

export interface SnowConditions {
    /** Local time of the first point, "HH:MM". */
    sunrise: string;
    sunset: string;
    daylightHours: number;
    points: PointConditions[];
}

type Series = (number | null)[];

interface ForecastLocation {
    daily: {
        time: string[];
        snowfall_sum?: Series;
        sunrise?: string[];
        sunset?: string[];
        daylight_duration?: Series;
        temperature_2m_min?: Series;
        temperature_2m_max?: Series;
        wind_gusts_10m_max?: Series;
        wind_direction_10m_dominant?: Series;
    };
    hourly: { time: string[]; freezing_level_height?: Series; snow_depth?: Series };
}

const DAILY =
    'snowfall_sum,sunrise,sunset,daylight_duration,temperature_2m_min,temperature_2m_max,wind_gusts_10m_max,wind_direction_10m_dominant';

/** The forecast does not cover the date. */
export class NoForecastError extends Error {
    constructor() {
        super('date');
    }
}

/** The forecast address for the points (parameters in the order the service documents them). */
export function snowConditionsUrl(points: ConditionsPoint[]): string {
    const elevations = points.map((p) => p.elevation);
    const query = new URLSearchParams({
        latitude: points.map((p) => p.lat.toFixed(4)).join(','),
        longitude: points.map((p) => p.lon.toFixed(4)).join(','),
        // The service takes elevations for every point or for none.
        ...(elevations.every((e) => e !== undefined) ? { elevation: elevations.map(Math.round).join(',') } : {}),
        daily: DAILY,
        hourly: 'freezing_level_height,snow_depth',
        timezone: 'auto',
        past_days: '3',
        forecast_days: '7',
    });
    return `${openMeteoUrl}/v1/forecast?${query}`;
}

const value = (series: Series | undefined, i: number): number => series?.[i] ?? 0;
/** A reading the forecast may lack: missing is not 0 °C or a calm. */
const reading = (series: Series | undefined, i: number): number | null => series?.[i] ?? null;

/** Characters `from` to `to` of a text, counted from 1 as the service's time texts are read. */
const characters = (text: string, from: number, to: number) => text.slice(from - 1, to);

function pointConditions(location: ForecastLocation, point: ConditionsPoint, date: string): PointConditions {
    const { daily, hourly } = location;
    const u = daily.time.indexOf(date);
    if (u < 0) throw new NoForecastError();
    let newSnow72h = 0;
    for (let i = Math.max(0, u - 3); i < u; i++) newSnow72h += value(daily.snowfall_sum, i);
    let freezingLevel: PointConditions['freezingLevel'];
    let snowDepth: number | undefined;
    hourly.time.forEach((time, i) => {
        if (!time.startsWith(date)) return;
        const hour = Number(characters(time, 12, 13));
        const freezing = hourly.freezing_level_height?.[i];
        if (hour >= 7 && hour <= 17 && freezing !== null && freezing !== undefined) {
            freezingLevel = {
                min: Math.min(freezingLevel?.min ?? freezing, freezing),
                max: Math.max(freezingLevel?.max ?? freezing, freezing),
            };
        }
        const depth = hourly.snow_depth?.[i];
        if (time.endsWith('12:00') && depth !== null && depth !== undefined) snowDepth = Math.round(depth * 100);
    });
    return {
        label: point.label,
        elevation: point.elevation,
        newSnow72h,
        snowfallDay: value(daily.snowfall_sum, u),
        snowDepth,
        freezingLevel,
        tempMin: reading(daily.temperature_2m_min, u),
        tempMax: reading(daily.temperature_2m_max, u),
        windMax: reading(daily.wind_gusts_10m_max, u),
        windFrom: reading(daily.wind_direction_10m_dominant, u),
    };
}

/** Snow and weather at the points on the date (YYYY-MM-DD); fails when the reply does not cover the date. */
export async function fetchSnowConditions(points: ConditionsPoint[], date: string): Promise<SnowConditions> {
    const reply = await fetchJSON<ForecastLocation | ForecastLocation[]>(snowConditionsUrl(points), { fresh: true });
    const locations = Array.isArray(reply) ? reply : [reply];
    const results = points.map((point, i) => {
        if (!locations[i]) throw new Error('The forecast has fewer locations than asked');
        return pointConditions(locations[i], point, date);
    });
    const first = locations[0].daily;
    const u = first.time.indexOf(date);
    return {
        sunrise: characters(first.sunrise?.[u] ?? '', 12, 16),
        sunset: characters(first.sunset?.[u] ?? '', 12, 16),
        daylightHours: value(first.daylight_duration, u) / 3600,
        points: results,
    };
}
