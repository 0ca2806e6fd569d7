import { describe, expect, it } from 'vitest';
import { buildPageHead, jsonForScript, ogLocale, titleElement, type PageHeadInput } from './head';

const site = 'https://tramvale.example';
const base: PageHeadInput = {
    routeId: '/[[language]]',
    path: '/',
    lang: 'en',
    fallbackTitle: 'GPX editor | Tramvale',
    fallbackDescription: 'The catalogue description',
    features: ['Route planning'],
    site,
};
const head = (input: Partial<PageHeadInput>) => buildPageHead({ ...base, ...input });

describe('page head', () => {
    it('names the page, its canonical address and the 13 languages with an English default', () => {
        const tags = head({ routeId: '/[[language]]/windows', path: '/ca/windows', lang: 'ca' });
        expect(tags.title).toBe('GPX editor | Tramvale');
        expect(tags.description).toBe('The catalogue description');
        expect(tags.canonical).toBe(`${site}/ca/windows`);
        expect(tags.robots).toBeUndefined();
        expect(tags.alternates[0]).toEqual({ hreflang: 'x-default', href: `${site}/windows` });
        expect(tags.alternates.map((a) => a.hreflang)).toEqual([
            'x-default',
            ...['ca', 'cs', 'en', 'es', 'eu', 'de', 'fr', 'it', 'nl', 'pt-BR', 'tr', 'uk', 'zh'],
        ]);
        expect(tags.alternates.find((a) => a.hreflang === 'pt-BR')?.href).toBe(`${site}/pt-BR/windows`);
        expect(tags.manifest).toBe('/ca.manifest.webmanifest');
        expect(Object.fromEntries(tags.og)['og:url']).toBe(`${site}/ca/windows`);
    });

    it('gives the home page of each language its own address', () => {
        expect(head({}).canonical).toBe(`${site}/`);
        expect(head({ path: '/es', lang: 'es' }).canonical).toBe(`${site}/es`);
        expect(head({ path: '/es', lang: 'es' }).alternates.find((a) => a.hreflang === 'en')?.href).toBe(`${site}/`);
    });

    it.each([
        ['a page of its own language', 'es', '/es/tools/split-gpx', `${site}/es/tools/split-gpx`],
        ['a page shown in English', 'de', '/de/tools/split-gpx', `${site}/tools/split-gpx`],
        ['the English page', 'en', '/tools/split-gpx', `${site}/tools/split-gpx`],
    ])('a page translated only into en, ca and es: %s', (_case, lang, path, canonical) => {
        const tags = head({
            routeId: '/[[language]]/tools/[slug]',
            path,
            lang,
            head: { title: 'Split GPX', languages: 'site' },
        });
        expect(tags.title).toBe('Split GPX | Tramvale');
        expect(tags.canonical).toBe(canonical);
        expect(tags.alternates.map((a) => a.hreflang)).toEqual(['x-default', 'en', 'ca', 'es']);
    });

    it.each([
        ['the not-found page', { routeId: '/404', path: '/404' }],
        ['the embed view', { routeId: '/[[language]]/embed', path: '/embed' }],
        ['the dashboard', { routeId: '/admin', path: '/admin' }],
        ['a page that asks for it', { head: { index: false } }],
        ['a failed page', { routeId: null, path: '/nowhere', failed: true }],
    ])('%s is kept out of search engines', (_case, input: Partial<PageHeadInput>) => {
        const tags = head(input);
        expect(tags.robots).toBe('noindex');
        expect(tags.canonical).toBeUndefined();
        expect(tags.alternates).toEqual([]);
    });

    it.each([
        ['the editor', { routeId: '/[[language]]/app', path: '/app' }, `${site}/og/editor.jpg`],
        ['a page with its key', { head: { og: 'windows' } }, `${site}/og/windows.jpg`],
        ['any other page', {}, `${site}/og_logo.png`],
    ])('share image of %s', (_case, input: Partial<PageHeadInput>, image) => {
        const og = Object.fromEntries(head(input).og);
        expect(og['og:image']).toBe(image);
        expect(og['og:image:width']).toBe('1200');
        expect(og['og:image:height']).toBe('630');
        expect(Object.fromEntries(head(input).card)['twitter:image']).toBe(image);
    });

    it.each([
        ['en', 'en_US'],
        ['ca', 'ca_ES'],
        ['es', 'es_ES'],
        ['eu', 'eu_ES'],
        ['pt-BR', 'pt_BR'],
        ['de', 'de'],
        ['zh', 'zh'],
    ])('og:locale of %s is %s', (lang, locale) => {
        expect(ogLocale(lang)).toBe(locale);
    });

    it('writes the site graph, then the questions, with no raw "<" anywhere', () => {
        const faq = [{ q: 'Does </script><script>alert(1)</script> run?', a: 'No <b>never</b>' }];
        const tags = head({ path: '/ca', lang: 'ca', head: { faq, description: 'a < b' } });
        expect(tags.jsonLd).toHaveLength(2);
        for (const json of tags.jsonLd) expect(json).not.toContain('<');
        const [graph, questions] = tags.jsonLd.map((json) => JSON.parse(json));
        expect(graph['@graph'].map((node: { '@type': string }) => node['@type'])).toEqual([
            'WebSite',
            'WebApplication',
        ]);
        const app = graph['@graph'][1];
        expect(app.url).toBe(`${site}/ca/app`);
        expect(app.description).toBe('a < b');
        expect(app.inLanguage).toHaveLength(13);
        expect(app.offers).toEqual({ '@type': 'Offer', price: '0', priceCurrency: 'EUR' });
        expect(questions['@type']).toBe('FAQPage');
        expect(questions.mainEntity[0].name).toBe(faq[0].q);
        expect(questions.mainEntity[0].acceptedAnswer.text).toBe(faq[0].a);
        expect(head({}).jsonLd).toHaveLength(1);
    });

    it('escapes every "<" so the text reads back unchanged', () => {
        const text = '<!-- <script> </SCRIPT> <';
        expect(JSON.parse(jsonForScript({ text })).text).toBe(text);
        expect(jsonForScript({ text })).not.toContain('<');
    });
});

describe('title element', () => {
    it.each([
        ['Editor | Tramvale', '<title>Editor | Tramvale</title>'],
        [
            '</title><script>x</script> | Tramvale',
            '<title>&lt;/title&gt;&lt;script&gt;x&lt;/script&gt; | Tramvale</title>',
        ],
        [undefined, ''],
    ])('%s', (title, markup) => {
        expect(titleElement(title)).toBe(markup);
    });
});
