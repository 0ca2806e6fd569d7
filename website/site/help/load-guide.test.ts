import { describe, expect, it } from 'vitest';
import { guideEntries, guideTable, GuideNotFound, loadGuide, type GuideModule } from './load-guide';
import { readFileSync } from 'node:fs';
import { guideIds, guideTitles } from './guide-tree';

// A table as the build would make it from a few written modules, and one module outside the tree.
const module = (title: string): GuideModule => ({ default: (() => {}) as never, metadata: { title } });
const table = guideTable({
    './guides/en/menu.svelte': async () => module('Menu'),
    './guides/en/toolbar/routing.svelte': async () => module('Route planning and editing'),
    './guides/ca/menu.svelte': async () => module('Menú'),
    './guides/en/secret.svelte': async () => module('not a guide'),
    './guides/xx/menu.svelte': async () => module('not a language'),
});

describe('loadGuide', () => {
    it.each([
        // [language, guide, title, written in, untranslated]
        [undefined, 'menu', 'Menu', 'en', false],
        ['en', 'toolbar/routing', 'Route planning and editing', 'en', false],
        ['ca', 'menu', 'Menú', 'ca', false],
        // Interface languages without guides of their own read English under a note.
        ['de', 'menu', 'Menu', 'en', true],
        ['pt-BR', 'toolbar/routing', 'Route planning and editing', 'en', true],
        ['zh', 'menu', 'Menu', 'en', true],
    ])('%s/%s is found', async (language, guide, title, lang, untranslated) => {
        const loaded = await loadGuide(language, guide, table);
        expect(loaded.guideModule.metadata.title).toBe(title);
        expect([loaded.id, loaded.lang, loaded.untranslated]).toEqual([guide, lang, untranslated]);
    });

    it.each([
        ['en', 'nothing'],
        ['en', 'secret'],
        ['en', 'menu/nothing'],
        // Catalan and Spanish guides are their own; a missing one is not replaced by English.
        ['ca', 'toolbar/routing'],
        ['es', 'menu'],
        ['xx', 'menu'],
        ['../en', 'menu'],
        ['en', '../menu'],
        ['en', './menu'],
        ['en', 'menu/../menu'],
        ['en', '../../load-guide'],
        ['en', 'menu.svelte'],
        ['en', ''],
        ['constructor', 'menu'],
        ['en', 'toString'],
    ])('%s/%s is refused', async (language, guide) => {
        await expect(loadGuide(language, guide, table)).rejects.toBeInstanceOf(GuideNotFound);
    });

    it('lists written guides in every interface language, Catalan and Spanish only where written', () => {
        const entries = guideEntries(table);
        expect(entries).toContainEqual({ guide: 'menu' });
        expect(entries).toContainEqual({ language: 'ca', guide: 'menu' });
        expect(entries).toContainEqual({ language: 'de', guide: 'toolbar/routing' });
        expect(entries).not.toContainEqual({ language: 'ca', guide: 'toolbar/routing' });
        expect(entries).not.toContainEqual({ language: 'es', guide: 'menu' });
        expect(entries.some((entry) => entry.guide === 'secret')).toBe(false);
        // 2 English guides × 11 languages reading English, and Catalan's one.
        expect(entries).toHaveLength(2 * 11 + 1);
    });
});

describe('the guides the build carries', () => {
    it('has every written guide carry its title and exist in English, Catalan and Spanish alike', async () => {
        const written = guideEntries();
        const english = written.filter((entry) => entry.language === undefined).map((entry) => entry.guide);
        for (const lang of ['ca', 'es']) {
            expect(written.filter((entry) => entry.language === lang).map((entry) => entry.guide)).toEqual(english);
        }
        expect(english.every((id) => guideIds.includes(id as never))).toBe(true);
    });

    it('has each guide module carry its title from the guide tree', () => {
        const written = guideEntries().filter((entry) => ['ca', 'es', undefined].includes(entry.language));
        expect(written.length).toBeGreaterThan(0);
        for (const { language = 'en', guide } of written) {
            const source = readFileSync(new URL(`./guides/${language}/${guide}.svelte`, import.meta.url), 'utf8');
            const title = /export const metadata = \{ title: (['"])(.*)\1 \};/.exec(source)?.[2];
            expect(title, `${language}/${guide}`).toBe(guideTitles[language as 'en' | 'ca' | 'es'][guide as never]);
        }
    });
});
