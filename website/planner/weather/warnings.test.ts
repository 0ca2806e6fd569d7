import type { SupabaseClient } from '@supabase/supabase-js';
import { startServices, type Services } from 'services';
import { render } from 'svelte/server';
import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
// The real local backend and the pinned client library with the document's options.
import { newClient, startBackend } from '../../../backend/test/support.js';
import { provideAnalytics } from '../../shell/ports/analytics';
import type { Toast } from '../../shell/ports/toast';
import type { RouteSample, TravelTimes } from '../../tools/travel/travel-time';
import { calculateWeather, recordCalculation } from './calculation';
import { fetchRouteForecast } from './forecast';
import { rectangle, warningsFunction } from './test/warnings-fixture';
import WarningsBlock from './WarningsBlock.svelte';
import {
    checkWarnings,
    fetchWeatherWarnings,
    matchWarningsToRoute,
    meetsWarningCoverage,
    notifyWarnings,
    officialLink,
    pointInRing,
    type Box,
    type WeatherWarning,
} from './warnings';

describe('meetsWarningCoverage', () => {
    it.each([
        ['a box touching the east edge', [4.6, 43, 5.0, 43.5], true],
        ['a box just east of it', [4.7, 43, 5.0, 43.5], false],
        ['Madrid', [-3.8, 40.3, -3.6, 40.5], true],
        ['the Canary Islands', [-16.7, 28.0, -16.2, 28.6], true],
        ['a box touching the north edge', [0, 44, 1, 45], true],
        ['the Alps', [6, 45, 8, 46], false],
        ['a box around the whole area', [-20, 20, 10, 50], true],
    ] as [string, Box, boolean][])('%s: %s', (_name, box, meets) => {
        expect(meetsWarningCoverage(box)).toBe(meets);
    });
});

describe('pointInRing', () => {
    const notch: [number, number][] = [
        [0, 0],
        [4, 0],
        [4, 4],
        [2, 2],
        [0, 4],
    ];
    it.each([
        [1, 1, true],
        [2, 3, false],
        [3.5, 3, true],
        [5, 1, false],
        [-1, 1, false],
        [2, 1.9, true],
    ])('(%s, %s) inside: %s', (x, y, inside) => {
        expect(pointInRing(x, y, notch)).toBe(inside);
    });
});

const START = new Date(Date.UTC(2026, 5, 1));
/** A route north along 2.0 °E from 41.0 °N, one point per 0.01°, one hour per `perHour` points. */
function northRoute(count: number, perHour = 10): TravelTimes {
    const points: RouteSample[] = Array.from({ length: count }, (_, i) => ({
        lat: 41 + i * 0.01,
        lon: 2,
        km: i * 1.11,
        index: i,
    }));
    const hours = points.map((_, i) => i / perHour);
    return { points, hours, totalHours: hours.at(-1) ?? 0 };
}

const hour = (h: number) => new Date(START.getTime() + h * 3_600_000).toISOString();
const warning = (over: Partial<WeatherWarning>): WeatherWarning => ({
    level: 'yellow',
    event: 'Wind',
    description: '',
    web: '',
    onset: hour(0),
    expires: hour(48),
    areas: [],
    ...over,
});
/** A band of latitudes across the route. */
const band = (name: string, south: number, north: number) => ({ name, polygon: rectangle(1.9, south, 2.1, north) });

describe('matchWarningsToRoute', () => {
    it('counts a crossing only while the warning is in force', () => {
        // Points 0-9 pass 00:00-00:54 through the area; points 20-29 pass 02:00-02:54 through it again.
        const route = northRoute(40);
        const w = warning({
            onset: hour(2),
            expires: hour(6),
            areas: [band('south', 40.995, 41.095), band('north', 41.195, 41.295)],
        });
        const [met] = matchWarningsToRoute([w], route, START);
        expect(met.areas).toEqual(['north']);
        expect(met.firstEta).toEqual(new Date(hour(2)));
        expect([met.fromKm, met.toKm]).toEqual([20 * 1.11, 29 * 1.11]);
    });

    it('spans from the first to the last matching place, areas in the order met, without repeats', () => {
        const route = northRoute(40);
        const w = warning({
            areas: [band('b', 41.095, 41.195), band('a', 40.995, 41.045), band('a2', 41.295, 41.355)],
        });
        w.areas.push({ ...band('a', 41.245, 41.295) });
        const [met] = matchWarningsToRoute([w], route, START);
        expect(met.areas).toEqual(['a', 'b', 'a2']);
        expect([met.fromKm, met.toKm]).toEqual([0, 35 * 1.11]);
    });

    it.each([
        ['an unreadable onset is open', 'soon', hour(1), true],
        ['an unreadable expiry is open', hour(0), '', true],
        ['both unreadable: always in force', 'x', 'y', true],
        ['an unreadable onset still ends at the expiry', 'x', hour(-1), false],
        ['an unreadable expiry still starts at the onset', hour(10), 'never', false],
    ])('%s', (_name, onset, expires, found) => {
        const w = warning({ onset, expires, areas: [band('all', 40, 42)] });
        expect(matchWarningsToRoute([w], northRoute(10), START).length).toBe(found ? 1 : 0);
    });

    /** The order of the warnings met, each over a narrow band starting at its latitude. */
    const orderOf = (warnings: [name: string, level: string, south: number][]) =>
        matchWarningsToRoute(
            warnings.map(([event, level, south]) =>
                warning({ event, level, areas: [band(event, south - 0.005, south + 0.015)] }),
            ),
            northRoute(40),
            START,
        ).map((m) => m.warning.event);

    it.each([
        [
            'red, orange, yellow, then by first passing time; equal keys keep their order',
            [
                ['yellow early', 'yellow', 41],
                ['orange early', 'orange', 41.01],
                ['red late', 'red', 41.3],
                ['red early', 'red', 41.1],
                ['orange late', 'orange', 41.2],
                ['red late twin', 'red', 41.3],
            ],
            ['red early', 'red late', 'red late twin', 'orange early', 'orange late', 'yellow early'],
        ],
        [
            'levels it does not know after yellow, by first passing time',
            [
                ['green late', 'green', 41.3],
                ['unnamed', '', 41.2],
                ['yellow late', 'yellow', 41.25],
                ['violet early', 'violet', 41],
                ['red late', 'red', 41.35],
                ['constructor', 'constructor', 41.05],
            ],
            ['red late', 'yellow late', 'violet early', 'constructor', 'unnamed', 'green late'],
        ],
    ] as [string, [string, string, number][], string[]][])('orders %s', (_name, warnings, expected) => {
        expect(orderOf(warnings)).toEqual(expected);
    });

    it.each([
        ['3,000 places are tested at every 5th: index 3 is missed', 3000, 3, false],
        ['3,000 places are tested at every 5th: index 5 is met', 3000, 5, true],
        ['599 places are tested at each', 599, 3, true],
    ])('%s', (_name, count, index, found) => {
        // A tiny area around one place only.
        const route = northRoute(count);
        const lat = route.points[index].lat;
        const w = warning({ areas: [band('one', lat - 0.004, lat + 0.004)] });
        expect(matchWarningsToRoute([w], route, START).length).toBe(found ? 1 : 0);
    });

    it('passes over areas without a ring', () => {
        const broken = warning({ areas: [{ name: 'none' } as never, band('all', 40, 42)] });
        expect(matchWarningsToRoute([broken], northRoute(5), START)[0].areas).toEqual(['all']);
    });
});

describe('notifyWarnings', () => {
    function recorder() {
        const shown: [string, string, number | undefined][] = [];
        const toast = Object.fromEntries(
            (['success', 'error', 'info', 'warning'] as const).map((kind) => [
                kind,
                (text: string, duration?: number) => shown.push([kind, text, duration]),
            ]),
        ) as unknown as Toast;
        return { shown, toast };
    }
    const met = (level: WeatherWarning['level']) => ({
        warning: warning({ level }),
        areas: [],
        fromKm: 0,
        toKm: 0,
        firstEta: START,
    });

    it.each([
        ['one yellow', ['yellow'], 'en', ['warning', 'Weather warning on your route: Yellow warning', 8000]],
        ['one orange', ['orange'], 'en', ['error', 'Weather warning on your route: Orange warning', 10000]],
        ['a red and a yellow', ['red', 'yellow'], 'en', ['error', '2 weather warnings on your route', 10000]],
        [
            'two yellows in Catalan',
            ['yellow', 'yellow'],
            'ca',
            ['warning', '2 avisos meteorològics a la teva ruta', 8000],
        ],
        ['one of a level not known here', ['green'], 'en', ['warning', 'Weather warning on your route: Warning', 8000]],
        [
            'one of a level not known here in Spanish',
            ['green'],
            'es',
            ['warning', 'Aviso meteorológico en tu ruta: Aviso', 8000],
        ],
    ] as const)('%s', (_name, levels, lang, expected) => {
        const { shown, toast } = recorder();
        notifyWarnings(
            levels.map((l) => met(l)),
            lang,
            toast,
        );
        expect(shown).toEqual([expected]);
    });

    it('says nothing without warnings', () => {
        const { shown, toast } = recorder();
        notifyWarnings([], 'en', toast);
        expect(shown).toEqual([]);
    });
});

describe('the warning cards', () => {
    const card = (level: string) => {
        const met = { warning: warning({ level, event: 'Aludes' }), areas: ['Pirineo'], fromKm: 1, toKm: 2 };
        const matched = [{ ...met, firstEta: START }];
        const body = render(WarningsBlock, { props: { matched, status: 'ok', hasForecasts: true } }).body;
        return body.replace(/<!--.*?-->/g, '');
    };

    it.each([
        ['yellow', 'Yellow warning', 'background-color: #facc15; color: #000;', 'border-left-color: #facc15;'],
        ['red', 'Red warning', 'background-color: #dc2626; color: #fff;', 'border-left-color: #dc2626;'],
        ['green', 'Warning', 'background-color: #64748b; color: #fff;', 'border-left-color: #64748b;'],
        ['', 'Warning', 'background-color: #64748b; color: #fff;', 'border-left-color: #64748b;'],
    ])('a %s warning gets its label and colour, never a message key', (level, label, badge, border) => {
        const body = card(level);
        expect(body).toContain(`style="${badge}">${label}</span>`);
        expect(body).toContain(border);
        expect(body).not.toContain('warnings.level');
    });
});

describe('officialLink', () => {
    it.each([
        ['https://www.aemet.es/es/eltiempo/prediccion/avisos', 'https://www.aemet.es/es/eltiempo/prediccion/avisos'],
        ['http://www.aemet.es/x', 'http://www.aemet.es/x'],
        ['javascript:alert(1)', undefined],
        ['data:text/html,<b>x</b>', undefined],
        ['/es/avisos', undefined],
        ['', undefined],
    ])('%s gives %s', (web, link) => {
        expect(officialLink(warning({ web }))).toBe(link);
    });
});

describe('the warnings function on the local backend', () => {
    let backend: Awaited<ReturnType<typeof startBackend>>;
    let client: SupabaseClient;
    const spain: Box = [1.9, 41.3, 2.2, 41.6];
    beforeAll(async () => {
        backend = await startBackend();
        client = newClient(backend);
    });
    afterAll(() => backend?.stop());

    function answering(handler: (call: { body: unknown }) => { status: number; body: unknown }) {
        backend.setFunction('weather-warnings', handler);
    }
    const fromBackend = () => client;

    it.each([
        ['ca', 'es', 'Fenómenos costeros'],
        ['en', 'en', 'Coastal events'],
        ['es', 'es', 'Fenómenos costeros'],
        ['de', 'es', 'Fenómenos costeros'],
    ])('interface language %s asks for "%s" texts', async (language, lang, event) => {
        const fixture = warningsFunction();
        answering(fixture.handler);
        const warnings = await fetchWeatherWarnings(spain, language, fromBackend);
        expect(fixture.calls).toEqual([{ body: { bbox: spain, lang } }]);
        expect(warnings.map((w) => w.event)).toEqual([event, expect.any(String)]);
    });

    it('makes no request for a route outside the covered area', async () => {
        const fixture = warningsFunction();
        answering(fixture.handler);
        const check = await checkWarnings([4.7, 43, 5, 43.5], 'en', (box, lang) =>
            fetchWeatherWarnings(box, lang, fromBackend),
        );
        expect(check).toEqual({ status: 'outside', warnings: [] });
        expect(fixture.calls).toEqual([]);
    });

    it.each([
        ['an error status', () => ({ status: 500, body: { error: 'AEMET did not answer' } })],
        ['a reply carrying an error', () => ({ status: 200, body: { error: 'quota', warnings: [] } })],
    ])('is unavailable on %s', async (_name, handler) => {
        answering(handler);
        await expect(fetchWeatherWarnings(spain, 'es', fromBackend)).rejects.toThrow('unavailable');
        const check = await checkWarnings(spain, 'es', (box, lang) => fetchWeatherWarnings(box, lang, fromBackend));
        expect(check).toEqual({ status: 'unavailable', warnings: [] });
    });

    it('takes a reply without a list as no warnings', async () => {
        answering(() => ({ status: 200, body: {} }));
        expect(await fetchWeatherWarnings(spain, 'es', fromBackend)).toEqual([]);
    });

    it('says "not_configured" without a backend, and the check is unavailable', async () => {
        await expect(fetchWeatherWarnings(spain, 'es')).rejects.toThrow('not_configured');
        expect(await checkWarnings(spain, 'es')).toEqual({ status: 'unavailable', warnings: [] });
    });

    describe('a calculation', () => {
        let services: Services;
        beforeAll(async () => (services = await startServices()));
        afterAll(() => services.close());
        beforeEach(() => services.reset());

        it('still checks, matches and records the warnings when the forecast fails', async () => {
            const fixture = warningsFunction();
            answering(fixture.handler);
            services.fail('/open-meteo', 'drop');
            // Barcelona's coast northwards into the orange area.
            const route = { ...northRoute(60), points: northRoute(60).points.map((p) => ({ ...p, lat: p.lat + 0.3 })) };
            const calculation = await calculateWeather(route, 'en', {
                forecast: (samples) => fetchRouteForecast(samples, `${services.origin}/open-meteo`),
                warnings: (box, lang) => checkWarnings(box, lang, (b, l) => fetchWeatherWarnings(b, l, fromBackend)),
            });
            expect(services.requests).toHaveLength(1);
            expect(calculation.series).toBeNull();
            expect(calculation.warnings.status).toBe('ok');
            expect(fixture.calls[0].body.bbox.map((v) => Math.round(v * 100) / 100)).toEqual([2, 41.3, 2, 41.89]);

            const departure = new Date(START.getTime() + 10 * 3_600_000);
            const matched = matchWarningsToRoute(calculation.warnings.warnings, calculation.travel, departure);
            expect(matched.map((m) => [m.warning.level, m.areas])).toEqual([
                ['orange', ['Prelitoral de Barcelona']],
                ['yellow', ['Litoral de Barcelona']],
            ]);
            const events: [string, Record<string, unknown> | undefined][] = [];
            provideAnalytics((name, properties) => events.push([name, properties]));
            recordCalculation(calculation.warnings.status, matched);
            expect(events).toEqual([
                ['weather.calculate', { warnings: 'ok', found: 2 }],
                ['weather.warning', { level: 'orange' }],
                ['weather.warning', { level: 'yellow' }],
            ]);
        });

        it('gives the forecast when the backend is not configured', async () => {
            const route = northRoute(30);
            const calculation = await calculateWeather(route, 'en', {
                forecast: (samples) => fetchRouteForecast(samples, `${services.origin}/open-meteo`),
                warnings: (box, lang) => checkWarnings(box, lang),
            });
            expect(calculation.warnings).toEqual({ status: 'unavailable', warnings: [] });
            expect(calculation.series).toHaveLength(calculation.samples.length);
            expect(calculation.series!.every((s) => s!.time.length === 16 * 24)).toBe(true);
        });
    });
});
