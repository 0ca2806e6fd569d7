import { describe, expect, it } from 'vitest';
import { isHttpError } from '@sveltejs/kit';
import { inEveryLanguage } from './entries';
import { comparisonPageData, legalPageData, toolPageData, toolsIndexData } from './page-data';
import { findToolPage, toolContent, toolMessages, toolPages, toolText, type ToolMessage } from './tools';
import { toolIcons } from './tool-icons';

describe('tool records', () => {
    it('lists the ten pages in order with their share image, icon and guide', () => {
        expect(toolPages.map((p) => [p.slug, p.og, p.icon, p.help])).toEqual([
            ['merge-gpx-files', 'editor', 'Group', '/help/toolbar/merge'],
            ['split-gpx', 'editor', 'Scissors', '/help/toolbar/scissors'],
            ['reverse-gpx', 'editor', 'ArrowLeftRight', '/help/toolbar/routing'],
            ['add-elevation-gpx', 'editor', 'MountainSnow', '/help/toolbar/elevation'],
            ['route-planner', 'planner', 'Route', '/help/toolbar/routing'],
            ['split-route-into-stages', 'planner', 'Flag', '/help/planner/stages'],
            ['weather-along-route', 'planner', 'CloudSun', '/help/planner/weather'],
            ['send-route-to-garmin', 'editor', 'Send', '/help/planner/publish'],
            ['slope-angle-map', 'winter', 'Snowflake', '/help/planner/avalanche'],
            ['ai-route-planner', 'ai', 'Sparkles', '/help/planner/ai'],
        ]);
        for (const page of toolPages) expect(toolIcons[page.icon]).toBeTypeOf('function');
    });

    it.each([
        ['split-gpx', 'ca', 'Dividir un fitxer GPX'],
        ['split-gpx', 'es', 'Dividir un archivo GPX'],
        ['split-gpx', 'en', 'Split a GPX file'],
        ['split-gpx', 'de', 'Split a GPX file'],
        ['split-gpx', 'zh', 'Split a GPX file'],
        ['route-planner', 'eu', 'Plan a route on the map'],
    ])('%s in %s reads %s', (slug, lang, h1) => {
        expect(toolContent(findToolPage(slug)!, lang).h1).toBe(h1);
    });

    it.each(['', 'Split-GPX', 'split-gpx/', 'constructor', '../legal/privacy'])('finds no page for %j', (slug) => {
        expect(findToolPage(slug)).toBeUndefined();
    });

    it.each(toolPages.flatMap((page) => (['en', 'ca', 'es'] as const).map((lang) => [page.slug, lang] as const)))(
        '%s in %s has three steps, four or five points and a FAQ closed by the two shared pairs',
        (slug, lang) => {
            const content = findToolPage(slug)!.content[lang]!;
            expect(content.steps).toHaveLength(3);
            expect(content.points.length).toBeGreaterThanOrEqual(4);
            expect(content.points.length).toBeLessThanOrEqual(5);
            expect(content.faq.length).toBeGreaterThanOrEqual(2);
            expect(content.faq.length).toBeLessThanOrEqual(4);
            const shared = toolPages[0].content[lang]!.faq.slice(-2);
            expect(content.faq.slice(-2)).toEqual(shared);
            expect(content.title).not.toBe(toolPages.find((p) => p.slug !== slug)!.content[lang]!.title);
        },
    );
});

describe('toolText', () => {
    it.each([
        ['en', 'open', 'Open the editor'],
        ['ca', 'open', "Obre l'editor"],
        ['es', 'more', 'Más herramientas'],
        ['fr', 'all', 'All tools'],
        ['ca', 'nothing', 'nothing'],
    ])('in %s, %s reads %j', (lang, key, text) => {
        expect(toolText(lang, key as ToolMessage)).toBe(text);
    });

    it('has the eleven keys in the three languages', () => {
        const keys = Object.keys(toolMessages.en).sort();
        expect(keys).toHaveLength(11);
        expect(Object.keys(toolMessages.ca!).sort()).toEqual(keys);
        expect(Object.keys(toolMessages.es!).sort()).toEqual(keys);
    });
});

describe('page data of the routes', () => {
    const notFound = (load: () => unknown) => {
        try {
            load();
        } catch (thrown) {
            return isHttpError(thrown) ? thrown.status : thrown;
        }
        return 'loaded';
    };

    it('answers an unknown tool or comparison with a 404', () => {
        expect(notFound(() => toolPageData('split-kml', 'ca'))).toBe(404);
        expect(notFound(() => comparisonPageData('strava-alternative'))).toBe(404);
        expect(notFound(() => toolPageData('split-gpx', 'ca'))).toBe('loaded');
    });

    it.each([
        ['ca', 'Dividir o retallar un fitxer GPX'],
        ['de', 'Split or crop a GPX file'],
        [undefined, 'Split or crop a GPX file'],
    ])('gives the head of a tool page in %s', (language, title) => {
        const data = toolPageData('split-gpx', language);
        expect(data.head).toMatchObject({ title, og: 'editor', languages: 'site', index: true });
        expect(data.head.faq).toEqual(toolContent(findToolPage('split-gpx')!, language ?? 'en').faq);
        expect(data.lang).toBe(language ?? 'en');
    });

    it('shows the English privacy policy for an unknown legal document in German', () => {
        const data = legalPageData('imprint', 'de');
        expect(data).toMatchObject({ doc: 'privacy', lang: 'de', head: { title: 'Privacy policy' } });
    });

    it('gives the comparison head its share image and its FAQ', () => {
        const data = comparisonPageData('wikiloc-alternative', 'es');
        expect(data.head.og).toBe('planner');
        expect(data.head.title).toContain('Wikiloc');
        expect(data.head.faq!.length).toBeGreaterThanOrEqual(3);
        expect(toolsIndexData('es').head.title).toBe('Herramientas GPX gratis');
    });

    it('lists every page in the thirteen languages, English without a prefix', () => {
        const entries = inEveryLanguage(toolPages.map(({ slug }) => ({ slug })));
        expect(entries).toHaveLength(130);
        expect(entries).toContainEqual({ slug: 'split-gpx', language: '' });
        expect(entries).toContainEqual({ slug: 'split-gpx', language: 'pt-BR' });
        expect(entries.filter((e) => e.language === 'en')).toEqual([]);
    });
});
