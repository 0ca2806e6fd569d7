import { describe, expect, it } from 'vitest';
import { readFileSync } from 'node:fs';
import { siteMessages, siteText } from './messages';
import { isIOS } from './install';
import { manifestFiles } from '../../settings/manifests.js';
import { languageCodes } from '../../settings/pages.js';

describe('siteMessages', () => {
    it('translates the same 35 keys in every language', () => {
        const keys = Object.keys(siteMessages.en).sort();
        expect(keys).toHaveLength(35);
        expect(Object.keys(siteMessages.ca!).sort()).toEqual(keys);
        expect(Object.keys(siteMessages.es!).sort()).toEqual(keys);
    });

    it('falls back to English for a language without its own texts', () => {
        expect(siteText('open', 'de')).toBe('Open Tramvale');
        expect(siteText('open', 'es')).toBe('Abrir Tramvale');
    });
});

describe('isIOS', () => {
    it.each([
        ['Mozilla/5.0 (iPhone; CPU iPhone OS 17_0 like Mac OS X)', 'iPhone', 5, true],
        ['Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) Safari', 'MacIntel', 5, true],
        ['Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) Safari', 'MacIntel', 0, false],
        ['Mozilla/5.0 (Windows NT 10.0; Win64; x64)', 'Win32', 10, false],
    ])('%s on %s with %d touch points: %s', (userAgent, platform, touch, expected) => {
        expect(isIOS(userAgent, platform, touch)).toBe(expected);
    });
});

describe('manifests', () => {
    const files = manifestFiles('https://tramvale.example', new URL('../../locales/', import.meta.url));
    const catalogue = (code: string) =>
        JSON.parse(readFileSync(new URL(`../../locales/${code}.json`, import.meta.url), 'utf8'));

    it('one per interface language', () => {
        expect(Object.keys(files).sort()).toEqual(languageCodes.map((c) => `${c}.manifest.webmanifest`).sort());
    });

    it('opens the editor of its language, described in that language', () => {
        const ca = JSON.parse(files['ca.manifest.webmanifest']!);
        expect(Object.keys(ca)).toEqual([
            'name',
            'short_name',
            'description',
            'start_url',
            'display',
            'orientation',
            'lang',
            'scope',
            'id',
            'theme_color',
            'background_color',
            'categories',
            'icons',
        ]);
        expect(ca).toMatchObject({
            start_url: '/ca/app',
            scope: '/ca/app',
            id: 'https://tramvale.example/ca/app',
            lang: 'ca',
            description: catalogue('ca').metadata.description,
        });
        const en = JSON.parse(files['en.manifest.webmanifest']!);
        expect(en.start_url).toBe('/app');
        expect(en.description).toMatch(/^View, edit, and create GPX files online/);
        expect(en.icons.map((i: { purpose: string }) => i.purpose)).toEqual([
            'any',
            'any',
            'maskable',
            'maskable',
            'any',
        ]);
    });
});
