import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';
import { legalDocIds, legalDocOf, legalMessages, legalText, type LegalMessage } from '../../shell/product/legal-links';
import { getLegalDoc, type LegalFacts } from './legal-documents';
import { storedItems } from './stored-data';

const facts: LegalFacts = {
    product: 'Tramvale',
    contactEmail: 'hello@tramvale.example',
    siteUrl: 'https://tramvale.example',
};

describe('legal documents', () => {
    it.each([
        ['legal-notice', 'legal-notice'],
        ['privacy', 'privacy'],
        ['cookies', 'cookies'],
        ['imprint', 'privacy'],
        ['', 'privacy'],
        ['__proto__', 'privacy'],
    ])('the address name %j shows %s', (doc, id) => {
        expect(legalDocOf(doc)).toBe(id);
    });

    it('has the sections of the English documents in order', () => {
        const headings = (id: (typeof legalDocIds)[number]) => getLegalDoc(id, 'en', facts).sections.map((s) => s.h);
        expect(headings('legal-notice')).toEqual([
            'Owner',
            'Use of the service',
            'Guidance information and safety',
            'Intellectual property',
            'Links',
            'Applicable law',
        ]);
        expect(headings('privacy')).toEqual([
            'Controller',
            'Without an account: your files stay on your device',
            'User account (optional)',
            'Anonymous usage statistics',
            'Location (Android app)',
            'Outside services that receive data when you use a feature',
            'International transfers',
            'For how long',
            'Your rights',
            'Children',
            'Changes',
        ]);
        expect(headings('cookies')).toEqual([
            'Strictly necessary',
            'Usage statistics',
            'Outside services',
            'How to delete it',
        ]);
    });

    it.each(['ca', 'es'])('in %s has the same structure as in English, in its own words', (lang) => {
        for (const id of legalDocIds) {
            const en = getLegalDoc(id, 'en', facts);
            const doc = getLegalDoc(id, lang, facts);
            expect(doc.title).not.toBe(en.title);
            expect(doc.sections.map((s) => [!!s.list, s.table?.length, s.p?.length])).toEqual(
                en.sections.map((s) => [!!s.list, s.table?.length, s.p?.length]),
            );
            expect(doc.sections.map((s) => s.h)).not.toEqual(en.sections.map((s) => s.h));
        }
    });

    it.each(['de', 'zh', 'pt-BR'])('in %s is the English document', (lang) => {
        expect(getLegalDoc('privacy', lang, facts)).toEqual(getLegalDoc('privacy', 'en', facts));
    });

    it('names the product and the addresses of the build in the owner list', () => {
        expect(getLegalDoc('legal-notice', 'en', facts).sections[0].list).toEqual([
            'Service: Tramvale, a GPX editor and route planner',
            'Website: https://tramvale.example',
            'Contact: hello@tramvale.example',
        ]);
        // A build without addresses leaves the lines out instead of showing empty ones.
        const bare = getLegalDoc('legal-notice', 'ca', { product: 'Tramvale', contactEmail: '', siteUrl: '' });
        expect(bare.sections[0].list).toEqual(['Servei: Tramvale, un editor GPX i planificador de rutes']);
        expect(JSON.stringify(bare)).not.toMatch(/undefined|: \.|a \./);
    });

    it('lists the stored data in tables of three columns with a header', () => {
        for (const lang of ['en', 'ca', 'es']) {
            const tables = getLegalDoc('cookies', lang, facts).sections.flatMap((s) => (s.table ? [s.table] : []));
            expect(tables).toHaveLength(2);
            for (const table of tables) for (const row of table) expect(row).toHaveLength(3);
            expect(tables[0].length - 1 + tables[1].length - 1).toBe(storedItems.length);
        }
    });
});

describe('legalText', () => {
    it.each([
        ['en', 'privacy', 'Privacy policy'],
        ['ca', 'privacy', 'Política de privadesa'],
        ['es', 'cookies', 'Cookies y almacenamiento local'],
        ['it', 'legal-notice', 'Legal notice'],
        ['en', 'auth_notice', 'With an account we keep your email and your projects. More information in the'],
        ['es', 'missing', 'missing'],
    ])('in %s, %s reads %j', (lang, key, text) => {
        expect(legalText(lang, key as LegalMessage)).toBe(text);
    });

    it('has the same keys in the three languages, one date each', () => {
        const keys = Object.keys(legalMessages.en).sort();
        expect(Object.keys(legalMessages.ca!).sort()).toEqual(keys);
        expect(Object.keys(legalMessages.es!).sort()).toEqual(keys);
        expect(keys).toContain('updated_on');
    });
});

// The cookies page must name every storage entry the program writes. The sources are read as text, since
// the modules that own the keys sit in every layer.
describe('stored data against the code', () => {
    const root = fileURLToPath(new URL('../../', import.meta.url));
    const skip = new Set(['node_modules', 'tests', 'browser', 'build', 'static', 'locales']);
    function sources(dir: string): string[] {
        return readdirSync(dir).flatMap((name) => {
            const path = join(dir, name);
            if (statSync(path).isDirectory())
                return skip.has(name) || name.startsWith('.') || name.startsWith('build-') ? [] : sources(path);
            return /\.(ts|svelte)$/.test(name) && !/\.test\.ts$|\.bench\.ts$/.test(name) ? [path] : [];
        });
    }
    const code = sources(root)
        .filter((path) => !path.includes(join('site', 'legal')))
        .map((path) => readFileSync(path, 'utf8'))
        .join('\n');
    // Names in the code that are not storage entries: a prefix of a state value, the analytics client's
    // storage key (it never persists), the build plugin's name and the pictures script's temporary folder.
    const notStored = new Set(['tramvale-strava', 'tramvale-analytics', 'tramvale-public-env', 'tramvale-pictures']);

    it('lists every "tramvale-" key the code uses', () => {
        const used = new Set([...code.matchAll(/['"`](tramvale-[a-z-]+?)-?['"`$]/g)].map((m) => m[1]));
        const listed = storedItems.map((item) => item.name.replace(/-…$/, ''));
        const missing = [...used].filter((key) => !notStored.has(key) && !listed.includes(key));
        expect(missing).toEqual([]);
        expect(used.size).toBeGreaterThan(10);
    });

    it('lists the local database, which is not named after the product', () => {
        expect(code).toContain("DATABASE_NAME = 'Database'");
        expect(storedItems.find((item) => item.name === 'Database')?.kind).toBe('indexeddb');
    });
});
