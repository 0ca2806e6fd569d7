import { describe, expect, it } from 'vitest';
import {
    comparisonContent,
    comparisonFeatures,
    comparisons,
    findComparison,
    ourStatus,
    rows,
    type ComparisonFeature,
} from './comparisons';
import { comparisonFeatureLabel, comparisonMessages, comparisonText } from './comparison-messages';

const written = ['en', 'ca', 'es'] as const;

describe('comparison records', () => {
    it('lists the three pages in order with their competitor and share image', () => {
        expect(comparisons.map((c) => [c.slug, c.competitor, c.og])).toEqual([
            ['komoot-alternative', 'Komoot', 'planner'],
            ['wikiloc-alternative', 'Wikiloc', 'planner'],
            ['web-editor-alternative', 'online GPX editors', 'editor'],
        ]);
    });

    it.each([
        ['komoot-alternative', 14],
        ['wikiloc-alternative', 14],
        ['web-editor-alternative', 13],
    ])('%s has %d rows, in the table order of the features', (slug, count) => {
        const table = rows(findComparison(slug)!);
        expect(table).toHaveLength(count);
        const order = table.map((row) => comparisonFeatures.indexOf(row.feature));
        expect(order).toEqual([...order].sort((a, b) => a - b));
        expect(table.some((row) => row.feature === 'iphone')).toBe(count === 14);
    });

    it('gives Tramvale the same answer on every page', () => {
        const expected: Record<ComparisonFeature, [string, boolean]> = {
            price: ['yes', true],
            edit: ['yes', false],
            planner: ['yes', false],
            stages: ['yes', false],
            weather: ['yes', false],
            avalanche: ['yes', false],
            trip: ['yes', true],
            device: ['partial', true],
            nav: ['partial', true],
            offline: ['partial', true],
            trails: ['no', false],
            iphone: ['no', true],
            account: ['yes', true],
            opensource: ['yes', true],
        };
        for (const comparison of comparisons) {
            for (const row of rows(comparison)) {
                expect([row.us.status, row.us.note !== undefined]).toEqual(expected[row.feature]);
            }
        }
        for (const status of Object.values(ourStatus)) {
            if (status.note) expect(Object.keys(status.note).sort()).toEqual(['ca', 'en', 'es']);
        }
    });

    it('finds nothing for an unknown slug', () => {
        expect(findComparison('strava-alternative')).toBeUndefined();
        expect(findComparison('')).toBeUndefined();
    });
});

describe('comparison content', () => {
    it.each([
        ['ca', 'Una alternativa gratuïta a Komoot per planificar i editar rutes GPX'],
        ['es', 'Una alternativa gratuita a Komoot para planificar y editar rutas GPX'],
        ['en', 'A free Komoot alternative for planning and editing GPX routes'],
        ['de', 'A free Komoot alternative for planning and editing GPX routes'],
        ['pt-BR', 'A free Komoot alternative for planning and editing GPX routes'],
    ])('in %s reads %s', (lang, h1) => {
        expect(comparisonContent(findComparison('komoot-alternative')!, lang).h1).toBe(h1);
    });

    it.each(comparisons.flatMap((c) => written.map((lang) => [c.slug, lang] as const)))(
        '%s in %s is complete and closes with the two shared questions',
        (slug, lang) => {
            const comparison = findComparison(slug)!;
            const content = comparison.content[lang]!;
            for (const text of [content.title, content.description, content.h1, content.intro]) {
                expect(text.length).toBeGreaterThan(10);
            }
            expect(content.theyWin.length).toBeGreaterThanOrEqual(2);
            expect(content.weWin.length).toBeGreaterThanOrEqual(2);
            const closing = content.faq.slice(-2);
            const others = comparisons.filter((c) => c !== comparison).map((c) => c.content[lang]!.faq.slice(-2));
            // The cost question is the same everywhere; the other one names this page's competitor.
            for (const other of others) expect(other[1]).toEqual(closing[1]);
            expect(others[0][0]).not.toEqual(closing[0]);
        },
    );
});

describe('comparisonText', () => {
    it.each([
        ['en', 'Strengths of Komoot'],
        ['ca', 'Punts forts de Komoot'],
        ['es', 'Puntos fuertes de Komoot'],
        ['uk', 'Strengths of Komoot'],
    ])('they_win in %s carries the name: %s', (lang, text) => {
        expect(comparisonText(lang, 'they_win', 'Komoot')).toBe(text);
    });

    it('falls back to English, then to the key', () => {
        expect(comparisonText('fr', 'unknown')).toBe('Not documented');
        // @ts-expect-error: a key the table lacks
        expect(comparisonText('ca', 'no_such_key')).toBe('no_such_key');
    });

    it('has every key and status word in the three languages', () => {
        const keys = Object.keys(comparisonMessages.en).sort();
        for (const key of ['yes', 'no', 'paid', 'partial', 'unknown']) expect(keys).toContain(key);
        expect(Object.keys(comparisonMessages.ca!).sort()).toEqual(keys);
        expect(Object.keys(comparisonMessages.es!).sort()).toEqual(keys);
    });

    it.each([
        ['opensource', 'ca', 'Codi obert'],
        ['opensource', 'es', 'Código abierto'],
        ['opensource', 'nl', 'Open source'],
        ['account', 'en', 'Use without an account'],
    ] as const)('labels %s in %s as %s', (feature, lang, label) => {
        expect(comparisonFeatureLabel(feature, lang)).toBe(label);
    });
});
