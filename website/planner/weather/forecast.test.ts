import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { startServices, type Services } from 'services';
import { computeTravelTimes } from '../../tools/travel/travel-time';
import { lineSamples } from '../test/samples';
import {
    classifyWind,
    compareStartTimes,
    fetchRouteForecast,
    forecastAt,
    sampleRouteForWeather,
    weatherIcon,
    windArrow,
    type HourlySeries,
    type WeatherSample,
} from './forecast';

const travelOf = (km: number, step = 0.1) =>
    computeTravelTimes(lineSamples({ lat: 42, lon: 1 }, km, step), 'bike', 20, 0);

describe('sampleRouteForWeather', () => {
    it.each([
        ['10 km ending on a whole km', 10, 0.1, [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10]],
        ['10.3 km adds the last point', 10.3, 0.1, [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 10.3]],
        ['230 km: 24 places 10 km apart', 230, 1, Array.from({ length: 24 }, (_, i) => i * 10)],
    ])('%s', (_name, km, step, expected) => {
        const samples = sampleRouteForWeather(travelOf(km, step));
        expect(samples.map((s) => Math.round(s.point.km * 10) / 10)).toEqual(expected);
        for (const s of samples) expect(Math.min(s.heading, 360 - s.heading)).toBeLessThan(0.01);
    });

    it('carries each place the hours of the travel times', () => {
        const travel = travelOf(10);
        const samples = sampleRouteForWeather(travel);
        expect(samples[5].offsetHours).toBe(travel.hours[samples[5].point.index]);
        expect(samples.at(-1)!.offsetHours).toBe(travel.totalHours);
    });

    it('gives nothing for fewer than two points', () => {
        expect(sampleRouteForWeather(computeTravelTimes(lineSamples({ lat: 42, lon: 1 }, 0, 1), 'bike', 20))).toEqual(
            [],
        );
    });

    it('heads east on a route going east', () => {
        const east = computeTravelTimes(lineSamples({ lat: 42, lon: 1 }, 5, 0.1, 90), 'bike', 20);
        for (const s of sampleRouteForWeather(east)) expect(Math.abs(s.heading - 90)).toBeLessThan(0.1);
    });
});

describe('classifyWind', () => {
    it.each([
        [0, 10, 'head'],
        [0, 180, 'tail'],
        [0, 90, 'cross'],
        [0, 45, 'cross'],
        [0, 315, 'cross'],
        [0, 135, 'cross'],
        [0, 44.9, 'head'],
        [0, 135.1, 'tail'],
        [350, 20, 'head'],
        [90, 270, 'tail'],
        [180, -170, 'head'],
    ])('heading %s, wind from %s: %s', (heading, from, kind) => {
        expect(classifyWind(heading, from)).toBe(kind);
    });
});

describe('symbols', () => {
    it.each([
        [0, '☀️'],
        [1, '🌤️'],
        [2, '🌤️'],
        [3, '☁️'],
        [45, '🌫️'],
        [48, '🌫️'],
        [53, '🌦️'],
        [65, '🌧️'],
        [81, '🌧️'],
        [75, '🌨️'],
        [86, '🌨️'],
        [95, '⛈️'],
        [99, '⛈️'],
        [10, '·'],
        [null, '·'],
    ])('code %s is %s', (code, icon) => {
        expect(weatherIcon(code)).toBe(icon);
    });

    it.each([
        [0, '↓'],
        [45, '↙'],
        [90, '←'],
        [180, '↑'],
        [270, '→'],
        [337.6, '↓'],
        [359, '↓'],
    ])('a wind from %s° blows %s', (from, arrow) => {
        expect(windArrow(from)).toBe(arrow);
    });
});

const HOUR = 3600;
const T0 = Date.UTC(2026, 5, 1) / 1000;

/** A forecast of `hours` hours from T0 whose values are the hour's index (wind from the north). */
function series(hours: number, edit: (s: HourlySeries) => void = () => {}): HourlySeries {
    const index = Array.from({ length: hours }, (_, h) => h);
    const s: HourlySeries = {
        time: index.map((h) => T0 + h * HOUR),
        temperature_2m: index.map((h) => 10 + h),
        precipitation_probability: index.map((h) => h * 10),
        precipitation: index.map(() => 0),
        wind_speed_10m: index.map((h) => 5 + h),
        wind_direction_10m: index.map(() => 0),
        wind_gusts_10m: index.map(() => 20),
        weather_code: index.map(() => 3),
    };
    edit(s);
    return s;
}

const place = (offsetHours: number, heading = 0): WeatherSample => ({
    point: { lat: 42, lon: 1, km: offsetHours * 10, index: offsetHours },
    offsetHours,
    heading,
});
const at = (hoursAfterT0: number) => new Date((T0 + hoursAfterT0 * HOUR) * 1000);

describe('forecastAt', () => {
    it.each([
        ['20 minutes after the last hour reads the last hour', 5 + 20 / 60, 5],
        ['40 minutes after the last hour is beyond it', 5 + 40 / 60, undefined],
        ['20 minutes before the first hour reads the first', -20 / 60, 0],
        ['40 minutes before the first is beyond it', -40 / 60, undefined],
        ['half past rounds up', 2.5, 3],
        ['1:29 reads 1:00', 1 + 29 / 60, 1],
    ])('%s', (_name, hours, hour) => {
        const [found] = forecastAt([place(0)], [series(6)], at(hours));
        expect(found === undefined ? undefined : found.temperature! - 10).toBe(hour);
    });

    it('reads each place at its own passing time, wind against the heading', () => {
        const found = forecastAt([place(0, 0), place(2, 180)], [series(6), series(6)], at(1));
        expect(found.map((f) => [f!.temperature, f!.rainProbability, f!.windSpeed, f!.wind, f!.code])).toEqual([
            [11, 10, 6, 'head', 3],
            [13, 30, 8, 'tail', 3],
        ]);
        expect(found[1]!.eta).toEqual(at(3));
    });

    it('keeps missing values missing; a missing rain probability counts as 0', () => {
        const gaps = series(3, (s) => {
            s.temperature_2m![1] = null;
            s.wind_speed_10m![1] = null;
            s.wind_direction_10m![1] = null;
            s.precipitation_probability![1] = null;
            s.weather_code![1] = null;
            delete s.wind_gusts_10m;
        });
        const [found] = forecastAt([place(0)], [gaps], at(1));
        expect(found).toMatchObject({
            temperature: null,
            windSpeed: null,
            windFrom: null,
            wind: null,
            code: null,
            rainProbability: 0,
        });
    });

    it('has no entry where a place has no series or an empty one', () => {
        const empty = { time: [] };
        expect(forecastAt([place(0), place(0), place(0)], [undefined, empty, series(2)], at(0))).toEqual([
            undefined,
            undefined,
            expect.objectContaining({ temperature: 10 }),
        ]);
    });
});

describe('compareStartTimes', () => {
    const places = [place(0), place(1), place(2)];
    // Wind from the north for hours 0-3, from the south after: the northbound places meet head wind first.
    const all = places.map(() => series(6, (s) => (s.wind_direction_10m = s.time.map((_, h) => (h < 4 ? 0 : 180)))));

    it('makes a +3 h row incomplete while the others keep their figures', () => {
        const departures = [-2, -1, 0, 1, 2, 3].map((h) => at(1 + h));
        const rows = compareStartTimes(places, all, departures, 2);
        expect(rows.map((r) => r.complete)).toEqual([false, true, true, true, true, false]);
        expect(rows.map((r) => r.maxRain)).toEqual([10, 20, 30, 40, 50, 50]);
        expect(rows.map((r) => Math.round(r.headwindShare * 100))).toEqual([100, 100, 100, 67, 33, 0]);
        expect(rows[2].arrival).toEqual(at(3));
        expect(rows.map((r) => r.start)).toEqual(departures);
    });

    it('has zero figures and is incomplete where no place has a forecast', () => {
        const [row] = compareStartTimes(places, all, [at(100)], 2);
        expect(row).toMatchObject({ maxRain: 0, headwindShare: 0, complete: false });
    });
});

describe('fetchRouteForecast against the loopback service', () => {
    let services: Services;
    let endpoint: string;
    beforeAll(async () => {
        services = await startServices();
        endpoint = `${services.origin}/open-meteo`;
    });
    afterAll(() => services.close());
    beforeEach(() => services.reset());

    const north = sampleRouteForWeather(travelOf(3));

    it('asks once, with the parameters in their order, and reads an array reply in place order', async () => {
        const result = await fetchRouteForecast(north, endpoint);
        expect(services.requests.map((r) => r.url)).toEqual([
            '/open-meteo/v1/forecast?latitude=42.0000%2C42.0090%2C42.0180%2C42.0270' +
                '&longitude=1.0000%2C1.0000%2C1.0000%2C1.0000' +
                '&hourly=temperature_2m%2Cprecipitation_probability%2Cprecipitation%2Cwind_speed_10m' +
                '%2Cwind_direction_10m%2Cwind_gusts_10m%2Cweather_code' +
                '&timezone=GMT&timeformat=unixtime&forecast_days=16&wind_speed_unit=kmh',
        ]);
        expect(result).toHaveLength(4);
        const midnight = Math.floor(Date.now() / 86_400_000) * 86_400;
        for (const s of result) {
            expect(s!.time).toHaveLength(16 * 24);
            expect(s!.time[0]).toBe(midnight);
        }
        // The fixture's temperatures fall going north: 230 km north, each place has its own series.
        const long = await fetchRouteForecast(sampleRouteForWeather(travelOf(230, 1)), endpoint);
        expect(long).toHaveLength(24);
        expect(long[0]!.temperature_2m![12]).toBeGreaterThan(long[23]!.temperature_2m![12]!);
        // Past the model's reach the service sends nulls: they stay missing.
        const late = forecastAt(north.slice(0, 1), result, new Date((midnight + 12 * 86_400) * 1000));
        expect(late[0]).toMatchObject({ temperature: null, windSpeed: null, wind: null, rainProbability: 0 });
    });

    it('reads the single-object reply of one place', async () => {
        const [one] = await fetchRouteForecast(north.slice(0, 1), endpoint);
        expect(one!.time).toHaveLength(16 * 24);
        expect(one!.weather_code).toHaveLength(16 * 24);
    });

    it.each([
        ['a server error', '500', 'failure on demand: 500'],
        ['a missing service', '404', 'failure on demand: 404'],
    ])('fails on %s with the reply text', async (_name, mode, message) => {
        services.fail('/open-meteo', mode as '500' | '404');
        await expect(fetchRouteForecast(north, endpoint)).rejects.toThrow(message);
    });

    it("fails with the service's own refusal", async () => {
        const bad = [{ ...north[0], point: { ...north[0].point, lat: 95 } }];
        await expect(fetchRouteForecast(bad, endpoint)).rejects.toThrow(/"error":true,"reason":"Latitude must be/);
    });

    it('fails when the connection drops', async () => {
        services.fail('/open-meteo', 'drop');
        await expect(fetchRouteForecast(north, endpoint)).rejects.toThrow();
    });
});
