import { describe, expect, it } from 'vitest';
import { detectBrowserLanguage, getURLForLanguage, languageOfPath } from './language';

describe('languageOfPath', () => {
    it.each([
        ['/', 'en'],
        ['/app', 'en'],
        ['/ca', 'ca'],
        ['/ca/help/toolbar/routing', 'ca'],
        ['/pt-BR/app', 'pt-BR'],
        ['/pt-br/app', 'en'],
        ['/xx/help', 'en'],
        ['/be/app', 'en'],
    ])('%s is in %s', (path, lang) => {
        expect(languageOfPath(path)).toBe(lang);
    });
});

describe('getURLForLanguage', () => {
    it.each([
        ['ca', '/app', '/ca/app'],
        ['en', '/ca/app', '/app'],
        ['es', '/ca/app', '/es/app'],
        ['en', '/ca', '/'],
        ['es', '/', '/es'],
        ['en', '/', '/'],
        ['en', '/app', '/app'],
        ['zh', '/pt-BR/help/toolbar/routing', '/zh/help/toolbar/routing'],
        ['pt-BR', '/tools', '/pt-BR/tools'],
        ['de', '/catalogue', '/de/catalogue'],
    ])('%s of %s is %s', (lang, path, expected) => {
        expect(getURLForLanguage(lang, path)).toBe(expected);
    });
});

describe('detectBrowserLanguage', () => {
    it.each([
        [['pt-PT', 'en'], 'pt-BR'],
        [['zh-TW'], 'zh'],
        [['ja', 'ko'], undefined],
        [['EN-us'], 'en'],
        [['pt-br'], 'pt-BR'],
        [['fr-CA', 'ca'], 'fr'],
        [['ja', 'eu-ES'], 'eu'],
        [[], undefined],
    ])('preferred %j gives %s', (preferred, expected) => {
        expect(detectBrowserLanguage({ languages: preferred })).toBe(expected);
    });

    it('uses the single browser language when no list exists', () => {
        expect(detectBrowserLanguage({ language: 'de-AT' })).toBe('de');
        expect(detectBrowserLanguage(undefined)).toBeUndefined();
    });
});
