import { describe, expect, it } from 'vitest';
import type { SampleForecast } from './forecast';
import { forecastLabel, formatPassing, formatWarningTime } from './weather-text';

const eta = new Date(2026, 5, 1, 9, 5);
const forecast = (over: Partial<SampleForecast>): SampleForecast => ({
    sample: { point: { lat: 42, lon: 1, km: 3, index: 30 }, offsetHours: 0.2, heading: 0 },
    eta,
    temperature: 14.6,
    rainProbability: 20,
    windSpeed: 11.4,
    windFrom: 10,
    code: 0,
    wind: 'head',
    ...over,
});

describe('forecastLabel', () => {
    it.each([
        ['dry', {}, '☀️ 15° <span class="text-muted-foreground">20%</span>', '11 km/h head'],
        ['rain from 50 %', { rainProbability: 50, code: 61 }, '🌧️ 15° <span class="text-blue-600">50%</span>', 'head'],
        [
            'missing values as dashes, never 0',
            { temperature: null, windSpeed: null, windFrom: null, wind: null, code: null },
            '· – <span class="text-muted-foreground">20%</span>',
            '– km/h –',
        ],
    ])('%s', (_name, over, html, tooltipEnd) => {
        const label = forecastLabel(forecast(over), 'en');
        expect([label.lat, label.lon, label.html]).toEqual([42, 1, html]);
        expect(label.title!.startsWith(`${formatPassing(eta)} · `)).toBe(true);
        expect(label.title!.endsWith(tooltipEnd)).toBe(true);
    });

    it('names the wind in the interface language', () => {
        expect(forecastLabel(forecast({ wind: 'tail' }), 'es').title).toMatch(/km\/h a favor$/);
    });
});

describe('formatWarningTime', () => {
    it('writes a time that cannot be read as missing', () => {
        expect(formatWarningTime(new Date('tomorrow'), 'en')).toBe('–');
        expect(formatWarningTime(eta, 'en')).toMatch(/Mon.*09:05/);
    });
});
