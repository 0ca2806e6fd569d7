// The forecast along a route: the places where it is read, the one request for all of them, and what each
// place gets at the hour the traveller passes it.
import { openMeteoUrl } from '../../settings/build';
import { findSampleAtKm, initialBearing, type RouteSample, type TravelTimes } from '../../tools/travel/travel-time';

/** A place where the forecast is read. */
export interface WeatherSample {
    point: RouteSample;
    /** Travel hours from the departure to this place. */
    offsetHours: number;
    /** Direction of travel, degrees clockwise from north, [0, 360). */
    heading: number;
}

/** One place's hourly forecast as the service sends it: Unix seconds, and null where a value is missing. */
export interface HourlySeries {
    time: number[];
    temperature_2m?: (number | null)[];
    precipitation_probability?: (number | null)[];
    precipitation?: (number | null)[];
    wind_speed_10m?: (number | null)[];
    wind_direction_10m?: (number | null)[];
    wind_gusts_10m?: (number | null)[];
    weather_code?: (number | null)[];
}

export type WindKind = 'head' | 'tail' | 'cross';

/** The forecast at a place for the hour the traveller passes it. Missing values stay null, never 0. */
export interface SampleForecast {
    sample: WeatherSample;
    eta: Date;
    temperature: number | null;
    /** %; a missing probability counts as 0. */
    rainProbability: number;
    windSpeed: number | null;
    windFrom: number | null;
    code: number | null;
    /** Null when the wind's direction is missing. */
    wind: WindKind | null;
}

/** One departure of the comparison. */
export interface StartTimeOption {
    start: Date;
    arrival: Date;
    maxRain: number;
    headwindShare: number;
    /** Every place has a forecast for this departure. */
    complete: boolean;
}

const HOURLY_VARIABLES = [
    'temperature_2m',
    'precipitation_probability',
    'precipitation',
    'wind_speed_10m',
    'wind_direction_10m',
    'wind_gusts_10m',
    'weather_code',
] as const;

const HALF_KM = 0.5;

/** Places every whole km (at most `max` evenly spaced), each with its travel hours and heading; the end always. */
export function sampleRouteForWeather(travel: TravelTimes, max = 24): WeatherSample[] {
    const points = travel.points;
    const n = points.length;
    if (n < 2) return [];
    const last = points[n - 1];
    const step = Math.max(1, last.km / (max - 1));
    const at = (km: number) => findSampleAtKm(points, km);
    const samples: WeatherSample[] = [];
    for (let k = 0; k <= last.km + 0.000001; k += step) {
        const i = Math.min(n - 1, at(k));
        const ahead = points[Math.min(n - 1, at(k + HALF_KM))];
        const behind = points[Math.max(0, at(k - HALF_KM))];
        samples.push({ point: points[i], offsetHours: travel.hours[i], heading: initialBearing(behind, ahead) });
    }
    if (samples.at(-1)?.point.index !== last.index) {
        const behind = points[Math.max(0, at(last.km - HALF_KM))];
        samples.push({ point: last, offsetHours: travel.hours[n - 1], heading: initialBearing(behind, last) });
    }
    return samples;
}

/** The forecast request for the places, parameters in the service's documented order. */
export function forecastAddress(samples: WeatherSample[], endpoint = openMeteoUrl): string {
    const query = new URLSearchParams([
        ['latitude', samples.map((s) => s.point.lat.toFixed(4)).join(',')],
        ['longitude', samples.map((s) => s.point.lon.toFixed(4)).join(',')],
        ['hourly', HOURLY_VARIABLES.join(',')],
        ['timezone', 'GMT'],
        ['timeformat', 'unixtime'],
        ['forecast_days', '16'],
        ['wind_speed_unit', 'kmh'],
    ]);
    return `${endpoint}/v1/forecast?${query}`;
}

function hourlyOf(location: unknown): HourlySeries | undefined {
    const hourly = (location as { hourly?: unknown } | null)?.hourly as HourlySeries | undefined;
    return hourly && Array.isArray(hourly.time) ? hourly : undefined;
}

/** The hourly series of every place, in place order; a place the reply has no series for is undefined. */
export async function fetchRouteForecast(
    samples: WeatherSample[],
    endpoint = openMeteoUrl,
): Promise<(HourlySeries | undefined)[]> {
    const reply = await fetch(forecastAddress(samples, endpoint));
    if (!reply.ok) throw new Error(await reply.text());
    const body: unknown = await reply.json();
    const locations = Array.isArray(body) ? body : [body];
    return samples.map((_, i) => hourlyOf(locations[i]));
}

/** Angle between the direction of travel and where the wind comes from: < 45 head, > 135 tail, else cross. */
export function classifyWind(heading: number, from: number): WindKind {
    const d = Math.abs(((((from - heading + 540) % 360) + 360) % 360) - 180);
    if (d < 45) return 'head';
    if (d > 135) return 'tail';
    return 'cross';
}

const number = (list: (number | null)[] | undefined, h: number): number | null => {
    const value = list?.[h];
    return typeof value === 'number' && Number.isFinite(value) ? value : null;
};

const HALF_HOUR_S = 1800;

/** Each place's forecast for the hour it is passed after this departure; absent outside the forecast's hours. */
export function forecastAt(
    samples: WeatherSample[],
    series: (HourlySeries | undefined)[],
    departure: Date,
): (SampleForecast | undefined)[] {
    return samples.map((sample, i) => {
        const hourly = series[i];
        const count = hourly?.time.length ?? 0;
        if (!hourly || count === 0) return undefined;
        const eta = new Date(departure.getTime() + sample.offsetHours * 3_600_000);
        const t = eta.getTime() / 1000;
        const first = hourly.time[0];
        if (t < first - HALF_HOUR_S || t > hourly.time[count - 1] + HALF_HOUR_S) return undefined;
        const h = Math.min(count - 1, Math.max(0, Math.round((t - first) / 3600)));
        const windFrom = number(hourly.wind_direction_10m, h);
        return {
            sample,
            eta,
            temperature: number(hourly.temperature_2m, h),
            rainProbability: number(hourly.precipitation_probability, h) ?? 0,
            windSpeed: number(hourly.wind_speed_10m, h),
            windFrom,
            code: number(hourly.weather_code, h),
            wind: windFrom === null ? null : classifyWind(sample.heading, windFrom),
        };
    });
}

/** One comparison row per departure, in the given order. */
export function compareStartTimes(
    samples: WeatherSample[],
    series: (HourlySeries | undefined)[],
    departures: Date[],
    totalHours: number,
): StartTimeOption[] {
    return departures.map((start) => {
        const all = forecastAt(samples, series, start);
        const found = all.filter((f) => f !== undefined);
        return {
            start,
            arrival: new Date(start.getTime() + totalHours * 3_600_000),
            maxRain: found.reduce((max, f) => Math.max(max, f.rainProbability), 0),
            headwindShare: found.length === 0 ? 0 : found.filter((f) => f.wind === 'head').length / found.length,
            complete: found.length === all.length,
        };
    });
}

/** A short symbol for a WMO weather code; "·" for a missing or unknown one. */
export function weatherIcon(code: number | null): string {
    if (code === null) return '·';
    if (code <= 2) return code === 0 ? '☀️' : '🌤️';
    if (code === 3) return '☁️';
    if (code === 45 || code === 48) return '🌫️';
    if (code >= 51 && code <= 57) return '🌦️';
    if ((code >= 61 && code <= 67) || (code >= 80 && code <= 82)) return '🌧️';
    if ((code >= 71 && code <= 77) || code === 85 || code === 86) return '🌨️';
    if (code >= 95) return '⛈️';
    return '·';
}

const ARROWS = ['↓', '↙', '←', '↖', '↑', '↗', '→', '↘'];

/** The arrow pointing where a wind from this direction blows to (a north wind blows south: "↓"). */
export function windArrow(from: number): string {
    return ARROWS[((Math.round(from / 45) % 8) + 8) % 8];
}
