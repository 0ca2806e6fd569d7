import { describe, expect, it } from 'vitest';
import type { FeatureMessages } from '../shell/featureMessages';
import { androidMessages, androidText, type AndroidMessage } from './android/messages';
import { landingMessages, landingText, type LandingMessage } from './landing/messages';
import { windowsDownload, windowsMessages, windowsText, type WindowsMessage } from './windows/messages';

const windowsKeys =
    'hero.badge hero.title hero.accent hero.text hero.download hero.web hero.info high.portal high.portal_text high.offline high.offline_text high.files high.files_text high.window high.window_text shot.editor shot.offline shot.weather install.kicker install.title install.s1 install.s1_text install.s2 install.s2_text install.s3 install.s3_text req.title req.p1 req.p2 req.p3 req.p4 cta.title cta.text cta.button'.split(
        ' ',
    );

const tables: [string, FeatureMessages, number, string[]][] = [
    [
        'landing',
        landingMessages,
        89,
        [
            'hero',
            'strip',
            'tools',
            'tool',
            'weather',
            'compare',
            'projects',
            'how',
            'cta',
            'winter',
            'ai',
            'android',
            'windows',
        ],
    ],
    [
        'android',
        androidMessages,
        93,
        [
            'hero',
            'high',
            'modes',
            'resume',
            'shot',
            'follow',
            'alerts',
            'alert',
            'offline',
            'sos',
            'works',
            'phone',
            'privacy',
            'cta',
        ],
    ],
    ['windows', windowsMessages, 34, ['hero', 'high', 'shot', 'install', 'req', 'cta']],
];

describe.each(tables)('%s texts', (_name, table, count, groups) => {
    it(`has ${count} keys in its groups, written in English, Catalan and Spanish`, () => {
        const keys = Object.keys(table.en);
        expect(keys).toHaveLength(count);
        expect(new Set(keys.map((key) => key.split('.')[0]))).toEqual(new Set(groups));
        for (const lang of ['ca', 'es'] as const) {
            expect(Object.keys(table[lang]!).sort(), lang).toEqual([...keys].sort());
            for (const key of keys) {
                expect(table[lang]![key].trim(), `${lang} ${key}`).not.toBe('');
            }
        }
    });
});

it('the Windows table has exactly the keys of the page', () => {
    expect(Object.keys(windowsMessages.en)).toEqual(windowsKeys);
});

describe('page text lookups', () => {
    const lookups: [string, (key: string, lang: string) => string, FeatureMessages][] = [
        ['landingText', (key, lang) => landingText(key as LandingMessage, lang), landingMessages],
        ['androidText', (key, lang) => androidText(key as AndroidMessage, lang), androidMessages],
        ['windowsText', (key, lang) => windowsText(key as WindowsMessage, undefined, lang), windowsMessages],
    ];
    it.each(lookups)('%s: own language, English for other languages, then the key', (_name, text, table) => {
        const key = Object.keys(table.en)[0];
        expect(text(key, 'ca')).toBe(table.ca![key]);
        expect(text(key, 'es')).toBe(table.es![key]);
        expect(text(key, 'en')).toBe(table.en[key]);
        for (const lang of ['de', 'pt-BR', 'zh', '', 'toString', '__proto__'])
            expect(text(key, lang), lang).toBe(table.en[key]);
        expect(text('no.such_key', 'ca')).toBe('no.such_key');
    });

    it.each(['en', 'ca', 'es'])('the Windows info line in %s names the version and the size', (lang) => {
        const line = windowsText('hero.info', { version: windowsDownload.version, size: windowsDownload.size }, lang);
        expect(line).toContain('1.0.1');
        expect(line).toContain('33 MB');
        expect(line).not.toMatch(/[{}]/);
        expect(windowsText('install.s1_text', { size: windowsDownload.size }, lang)).toContain('33 MB');
    });

    it('offers the installer from the website', () => {
        expect(windowsDownload).toMatchObject({ version: '1.0.1', size: '33 MB' });
        expect(windowsDownload.href).toMatch(/^\/downloads\/[^/]+\.exe$/);
    });
});
