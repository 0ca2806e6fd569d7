import { describe, expect, it } from 'vitest';
import { NO_TEMPERATURES_NORTH_OF } from '../../../tests/services/generators/avalanche.js';
import { useFixtureServer } from '../../planner/avalanche/test/services';
import { navigationMessage } from '../../planner/navigation/messages';
import { formatLocalDate } from '../../planner/route';
import { avalancheLineApplies, highestSample, highPointWeather } from './route-conditions';

const sample = (ele: number | undefined, km = 0) => ({ lat: 42.5, lon: 1.5, ele, km, index: 0 });

describe('the avalanche line of the route sheet', () => {
    it.each([
        ['January, 3,000 m', new Date(2027, 0, 15), 3000, true],
        ['January, 1,200 m', new Date(2027, 0, 15), 1200, true],
        ['January, 900 m', new Date(2027, 0, 15), 900, false],
        ['May, 2,000 m', new Date(2027, 4, 31), 2000, true],
        ['June, 3,000 m', new Date(2027, 5, 1), 3000, false],
        ['November, 1,500 m', new Date(2026, 10, 1), 1500, true],
    ])('%s', (_name, date, ele, shown) => {
        expect(avalancheLineApplies(date, sample(ele))).toBe(shown);
    });

    it('takes the highest sample with an elevation, and none when no sample has one', () => {
        expect(highestSample([sample(undefined, 0), sample(900, 1), sample(1400, 2), sample(undefined, 3)]).km).toBe(2);
        expect(avalancheLineApplies(new Date(2027, 0, 1), highestSample([sample(undefined), sample(undefined)]))).toBe(
            false,
        );
    });
});

it('names days in local time', () => {
    expect(formatLocalDate(new Date(2027, 0, 5, 23, 59))).toBe('2027-01-05');
});

describe('the weather line of the route sheet', () => {
    useFixtureServer();
    const line = async (lat: number, lang: string) => {
        const weather = (await highPointWeather({ lat, lon: 1, ele: 2000, km: 0, index: 0 }, new Date()))!;
        return navigationMessage('nav.weather', { ...weather }, lang);
    };

    it.each([
        ['en', 'Highest point: -5° to 2°, freezing level 1700 m, new snow 6 cm'],
        ['es', 'Punto más alto: de -5° a 2°, isoterma de cero grados 1700 m, nieve nueva 6 cm'],
    ])('gives the temperatures in %s', async (lang, text) => {
        expect(await line(42.6, lang)).toBe(text);
    });

    it.each([
        ['en', 'Highest point: – to –, freezing level 1700 m, new snow 6 cm'],
        ['ca', 'Punt més alt: de – a –, isoterma de zero graus 1700 m, neu nova 6 cm'],
    ])('writes missing temperatures as "–" in %s, never 0° to 0°', async (lang, text) => {
        expect(await line(NO_TEMPERATURES_NORTH_OF + 1, lang)).toBe(text);
    });
});
