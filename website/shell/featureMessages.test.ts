import { describe, expect, it } from 'vitest';
import { defineMessages, featureMessage, fillPlaceholders, type FeatureMessages } from './featureMessages';

const table: FeatureMessages = {
    en: { 'weather.start': 'Start', count: '{count} files', twice: '{n} of {n}', 'sound.offRoute': 'Off route' },
    ca: { 'weather.start': 'Inici', count: '{count} fitxers' },
    es: {},
};

describe('featureMessage', () => {
    it.each([
        ['en', 'weather.start', 'Start'],
        ['ca', 'weather.start', 'Inici'],
        ['ca', 'sound.offRoute', 'Off route'],
        ['es', 'weather.start', 'Start'],
        ['de', 'weather.start', 'Start'],
        ['', 'weather.start', 'Start'],
        ['ca', 'unknown.key', 'unknown.key'],
        ['constructor', 'weather.start', 'Start'],
    ])('in %j, %s gives %j', (lang, key, expected) => {
        expect(featureMessage(table, key, undefined, lang)).toBe(expected);
    });

    it('fills parameters', () => {
        expect(featureMessage(table, 'count', { count: 3 }, 'ca')).toBe('3 fitxers');
    });
});

describe('defineMessages', () => {
    it('takes its keys from the English texts; a translation may leave some out but add none', () => {
        const table = defineMessages({ en: { start: 'Start', stop: 'Stop' }, ca: { start: 'Inici' } });
        expect(featureMessage(table, 'stop', undefined, 'ca')).toBe('Stop');
        // @ts-expect-error: a key the English texts lack
        expect(featureMessage(table, 'strat', undefined, 'ca')).toBe('strat');
        // @ts-expect-error: a translation of a key the English texts lack
        defineMessages({ en: { start: 'Start' }, es: { strat: 'Inicio' } });
    });
});

describe('fillPlaceholders', () => {
    it.each([
        ['{n} of {n}', { n: 2 }, '2 of 2'],
        ['{a} and {b}', { a: '{b}', b: 'x' }, '{b} and x'],
        ['{a.b} {c$}', { 'a.b': 1, c$: 2 }, '1 2'],
        ['{missing} stays', { other: 1 }, '{missing} stays'],
        ['no params', undefined, 'no params'],
        ['{n}', {}, '{n}'],
    ])('%j with %j gives %j', (text, params, expected) => {
        expect(fillPlaceholders(text, params)).toBe(expected);
    });
});
