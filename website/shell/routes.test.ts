import { describe, expect, it } from 'vitest';
import en from '../locales/en.json';
import { translate } from './i18n';
import {
    preferredLanguageTarget,
    hasSiteChrome,
    languageAction,
    oldEmbedTarget,
    pageTitle,
    sessionLanguageTarget,
} from './routes';

const english = (key: string) => translate(en, key);

describe('languageAction', () => {
    it.each([
        ['/[[language]]/app', 'ca', '', { set: 'ca' }],
        ['/[[language]]/app', 'ca', 'ca', undefined],
        ['/[[language]]/help', 'xx', 'en', { notFound: '/404' }],
        ['/[[language]]/help', 'be', 'en', { notFound: '/404' }],
        ['/[[language]]', undefined, 'ca', { set: 'en' }],
        ['/[[language]]', undefined, 'en', undefined],
        ['/404', undefined, '', { set: 'en' }],
        ['/404', undefined, 'es', undefined],
        [null, undefined, '', { set: 'en' }],
        ['/admin', undefined, 'de', undefined],
    ] as const)('route %s with language %s while %j', (routeId, param, current, expected) => {
        expect(languageAction(routeId, param, current)).toEqual(expected);
    });
});

describe('pageTitle', () => {
    const titles = { 'toolbar/routing': 'Drawing a route' };
    it.each([
        ['/[[language]]', `${en.metadata.home_title} | Tramvale`],
        ['/[[language]]/app', `${en.metadata.app_title} | Tramvale`],
        ['/404', `${en.metadata['404_title']} | Tramvale`],
        ['/[[language]]/help', `${en.metadata.help_title} | Tramvale`],
        [null, `${en.metadata.home_title} | Tramvale`],
        ['/[[language]]/tools/[slug]', undefined],
        ['/[[language]]/tools', undefined],
        ['/[[language]]/alternatives/[slug]', undefined],
        ['/[[language]]/legal/[doc]', undefined],
        ['/admin', undefined],
    ])('of %s', (routeId, expected) => {
        expect(pageTitle(routeId, english)).toBe(expected);
    });

    it('puts a help guide title in front and capitalises the section title', () => {
        const lower = (key: string) => (key === 'metadata.help_title' ? 'centre d’ajuda' : key);
        expect(pageTitle('/[[language]]/help/[...guide]', lower, { path: 'toolbar/routing', titles })).toBe(
            'Drawing a route | Centre d’ajuda | Tramvale',
        );
    });
});

describe('hasSiteChrome', () => {
    it.each([
        ['/[[language]]', true],
        ['/[[language]]/app', false],
        ['/[[language]]/embed', false],
        ['/admin', false],
        ['/404', true],
        [null, true],
    ])('%s → %s', (routeId, expected) => {
        expect(hasSiteChrome(routeId)).toBe(expected);
    });
});

describe('preferredLanguageTarget', () => {
    const url = (address: string) => new URL(address, 'http://127.0.0.1');
    it.each([
        ['/[[language]]/app', undefined, '/app', undefined, 'ca', '/ca/app'],
        ['/[[language]]', undefined, '/?file=a.gpx#x', undefined, 'es', '/es?file=a.gpx#x'],
        ['/[[language]]/app', undefined, '/app', undefined, 'en', undefined],
        ['/[[language]]/app', undefined, '/app', undefined, undefined, undefined],
        ['/[[language]]/app', undefined, '/app', 'en', 'ca', undefined],
        ['/[[language]]/app', undefined, '/app', 'ca', 'es', '/ca/app'],
        ['/[[language]]/app', undefined, '/app', 'ja', 'es', undefined],
        ['/[[language]]/help', 'es', '/es/help', 'ca', 'ca', undefined],
        ['/[[language]]/app', 'de', '/de/app', undefined, 'ca', undefined],
        ['/[[language]]/embed', undefined, '/embed', undefined, 'ca', undefined],
        ['/[[language]]/help', undefined, '/help?embed', undefined, 'ca', undefined],
        ['/404', undefined, '/404', undefined, 'ca', undefined],
    ])('route %s param %s at %s stored %s detected %s', (routeId, param, address, stored, detected, expected) => {
        expect(preferredLanguageTarget(routeId, param, url(address), stored, detected)).toBe(expected);
    });
});

describe('oldEmbedTarget', () => {
    const identity = (params: URLSearchParams) => Object.fromEntries(params);
    it('opens the embed view in the language after the segment "l"', () => {
        const target = oldEmbedTarget(new URL('http://h/l/de/map?embed&zoom=3'), identity);
        expect(target).toBe(`/de/embed?options=${encodeURIComponent(JSON.stringify({ embed: '', zoom: '3' }))}`);
    });
    it.each([
        ['http://h/l?embed', '/embed'],
        ['http://h/l/qq?embed', '/embed'],
        ['http://h/app?embed', '/embed'],
    ])('%s falls back to English', (address, path) => {
        expect(oldEmbedTarget(new URL(address), identity)?.split('?')[0]).toBe(path);
    });
    it('leaves other addresses alone', () => {
        expect(oldEmbedTarget(new URL('http://h/app?zoom=3'), identity)).toBeUndefined();
    });
});

describe('sessionLanguageTarget', () => {
    const url = new URL('http://h/ca/app?x=1#y');
    it.each([
        ['/[[language]]/app', 'ca', 'es', '/es/app?x=1#y'],
        ['/[[language]]/app', 'ca', 'ca', undefined],
        ['/[[language]]/app', 'ca', undefined, undefined],
        ['/[[language]]/embed', 'ca', 'es', undefined],
        ['/admin', undefined, 'es', undefined],
    ])('route %s in %s with account language %s', (routeId, param, lang, expected) => {
        expect(sessionLanguageTarget(routeId, param, url, lang)).toBe(expected);
    });
});
