import { render } from 'svelte/server';
import { describe, expect, it } from 'vitest';
import { localDate, NO_TEMPERATURES_NORTH_OF, SNOWFALL } from '../../../tests/services/generators/avalanche.js';
import { avalancheMessage, type AvalancheMessage } from '../messages';
import ConditionsTable from './ConditionsTable.svelte';
import { fetchSnowConditions, snowConditionsUrl, type ConditionsPoint, type SnowConditions } from './snow';
import { useFixtureServer } from './test/services';

const fixture = useFixtureServer();

const points: ConditionsPoint[] = [
    { label: 'start', lat: 42.68351234, lon: 0.9, elevation: 1500.4 },
    { label: 'highest', lat: 42.7, lon: 0.90004, elevation: 2001.7 },
    { label: 'end', lat: 42.72, lon: 0.9, elevation: 2001.5 },
];

describe('snow conditions', () => {
    it('asks once for every point with the parameters in order', () => {
        const url = new URL(snowConditionsUrl(points));
        expect(url.origin + url.pathname).toBe('https://api.open-meteo.com/v1/forecast');
        expect([...url.searchParams]).toEqual([
            ['latitude', '42.6835,42.7000,42.7200'],
            ['longitude', '0.9000,0.9000,0.9000'],
            ['elevation', '1500,2002,2002'],
            [
                'daily',
                'snowfall_sum,sunrise,sunset,daylight_duration,temperature_2m_min,temperature_2m_max,wind_gusts_10m_max,wind_direction_10m_dominant',
            ],
            ['hourly', 'freezing_level_height,snow_depth'],
            ['timezone', 'auto'],
            ['past_days', '3'],
            ['forecast_days', '7'],
        ]);
    });

    it('reads the day: times by their 1-based character positions, the freezing level of 07–17 h, depth at noon', async () => {
        const conditions = await fetchSnowConditions(points, localDate(0));
        // The reply's texts are "YYYY-MM-DDT07:45": characters 12 to 16 are the local hour and minute.
        expect(conditions).toMatchObject({ sunrise: '07:45', sunset: '17:30', daylightHours: 9.75 });
        expect(conditions.points).toEqual(
            points.map((point, i) => ({
                label: point.label,
                elevation: point.elevation,
                newSnow72h: SNOWFALL[0] + SNOWFALL[1] + SNOWFALL[2],
                snowfallDay: SNOWFALL[3],
                snowDepth: Math.round((0.85 + 0.1 * i) * 100),
                // 1000 m + 100 m an hour: 07:00 gives 1700 m, 17:00 gives 2700 m (08:00 is unknown).
                freezingLevel: { min: 1700, max: 2700 },
                tempMin: -5 - 3 * i,
                tempMax: 2 - 3 * i,
                windMax: 40 + 10 * i,
                windFrom: 315,
            })),
        );
    });

    it.each([
        [-3, 0, SNOWFALL[0]],
        [-1, SNOWFALL[0] + SNOWFALL[1], SNOWFALL[2]],
        [6, SNOWFALL[6] + SNOWFALL[7] + SNOWFALL[8], SNOWFALL[9]],
    ])('on day %s the new snow of the days before is %s cm and that day %s cm', async (offset, before, day) => {
        const [point] = (await fetchSnowConditions(points.slice(0, 1), localDate(offset))).points;
        expect([point.newSnow72h, point.snowfallDay]).toEqual([before, day]);
    });

    it('fails for a day the forecast does not cover, and when the service fails', async () => {
        await expect(fetchSnowConditions(points, localDate(7))).rejects.toThrow('date');
        await expect(fetchSnowConditions(points, localDate(-4))).rejects.toThrow('date');
        // Nothing stored for these points: the failure reaches the caller.
        fixture.services.fail('/avalanche/v1', '500');
        await expect(fetchSnowConditions(points.slice(1), localDate(1))).rejects.toThrow('Not available');
    });
});

/** The cells of one row of the conditions table, as the page shows them. */
function tableRow(conditions: SnowConditions, key: string): string[] {
    const text = (k: AvalancheMessage) => avalancheMessage(k, undefined, 'en');
    const body = render(ConditionsTable, { props: { conditions, failed: false, loading: false, text } }).body;
    const row = body.replace(/<!--.*?-->/g, '').match(new RegExp(`data-conditions-row="${key}"[^>]*>(.*?)</tr>`))!;
    return [...row[1].matchAll(/<td[^>]*>(.*?)<\/td>/g)].slice(1).map((cell) => cell[1]);
}

describe('a place whose forecast lacks temperatures and gusts', () => {
    const far: ConditionsPoint = { label: 'end', lat: NO_TEMPERATURES_NORTH_OF + 1, lon: 20, elevation: 600 };

    it('reads them as missing, not as 0 °C or a calm', async () => {
        const [known, missing] = (await fetchSnowConditions([points[0], far], localDate(0))).points;
        expect(known).toMatchObject({ tempMin: -5, tempMax: 2, windMax: 40, windFrom: 315 });
        expect(missing).toMatchObject({ tempMin: null, tempMax: null, windMax: null, windFrom: 315 });
    });

    it.each([
        ['temperature', ['-5/2 °C', '–']],
        ['gusts', ['40 km/h', '–']],
    ])('the %s row shows "–" where the value is missing', async (key, cells) => {
        const conditions = await fetchSnowConditions([points[0], far], localDate(0));
        expect(tableRow(conditions, key)).toEqual(cells);
    });
});
