import { existsSync, readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';
import { languageCodes } from '../../settings/pages.js';
import { comparisonContent, comparisons } from '../../site/comparisons/comparisons';
import { legalDocIds } from '../../shell/product/legal-links';
import { toolContent, toolPages, toolSlugs } from '../../site/pages/tools';

// The tool, comparison and legal pages as they are written ahead of time.
const output = (name: string) => (file: string) => fileURLToPath(new URL(`../../${name}${file}`, import.meta.url));
const site = output('build');
const desktop = output('build-desktop');

const prefix = (code: string) => (code === 'en' ? '' : `/${code}`);
const paths = [
    '/tools',
    ...toolSlugs.map((slug) => `/tools/${slug}`),
    ...comparisons.map(({ slug }) => `/alternatives/${slug}`),
    ...legalDocIds.map((id) => `/legal/${id}`),
];
const pages = languageCodes.flatMap((code) => paths.map((path) => `${prefix(code)}${path}`));
const read = (path: string) => readFileSync(site(`${path}.html`), 'utf8');

describe('site pages written ahead of time', () => {
    it.each(pages)('%s has its page and page data in both outputs', (path) => {
        for (const file of [`${path}.html`, `${path}/__data.json`]) {
            expect(existsSync(site(file)), `site ${file}`).toBe(true);
            expect(existsSync(desktop(file)), `desktop ${file}`).toBe(true);
        }
    });

    it('writes no page for a slug without a record', () => {
        expect(existsSync(site('/tools/split-kml.html'))).toBe(false);
        expect(existsSync(site('/de/legal/imprint.html'))).toBe(false);
    });

    it.each([
        ['/ca/tools/split-gpx', 'Dividir un fitxer GPX'],
        ['/de/tools/split-gpx', 'Split a GPX file'],
        ['/es/alternatives/komoot-alternative', 'Una alternativa gratuita a Komoot para planificar y editar rutas GPX'],
        ['/ca/legal/cookies', 'Galetes i emmagatzematge local'],
        ['/zh/legal/privacy', 'Privacy policy'],
    ])('%s is written with its heading %s', (path, h1) => {
        expect(read(path)).toMatch(new RegExp(`<h1[^>]*>${h1}</h1>`));
    });

    it('never has a raw "<" inside structured data', () => {
        for (const path of pages) {
            for (const [, json] of read(path).matchAll(
                /<script type="application\/ld\+json"[^>]*>([\s\S]*?)<\/script>/g,
            )) {
                expect(json, path).not.toContain('<');
                expect(() => JSON.parse(json)).not.toThrow();
            }
        }
    });

    const decode = (text: string) =>
        text.replace(
            /&(amp|lt|gt|quot|#39|apos);/g,
            (_, name: string) => ({ amp: '&', lt: '<', gt: '>', quot: '"', '#39': "'", apos: "'" })[name]!,
        );
    const withQuestions = ['en', 'ca', 'es', 'de'].flatMap((code) => [
        ...toolPages.map((page) => [`${prefix(code)}/tools/${page.slug}`, toolContent(page, code)] as const),
        ...comparisons.map((c) => [`${prefix(code)}/alternatives/${c.slug}`, comparisonContent(c, code)] as const),
    ]);

    it.each(withQuestions)('%s has its own title and its questions as structured data', (path, content) => {
        const html = read(path);
        expect(decode(html.match(/<title>([^<]*)<\/title>/)![1])).toBe(`${content.title} | Tramvale`);
        const graphs = [...html.matchAll(/<script type="application\/ld\+json"[^>]*>([\s\S]*?)<\/script>/g)].map(
            ([, json]) => JSON.parse(json),
        );
        const faqPage = graphs.find((graph) => graph['@type'] === 'FAQPage');
        expect(faqPage, path).toBeDefined();
        expect(
            faqPage.mainEntity.map((q: { name: string; acceptedAnswer: { text: string } }) => [
                q.name,
                q.acceptedAnswer.text,
            ]),
        ).toEqual(content.faq.map((pair) => [pair.q, pair.a]));
    });

    it.each(languageCodes.filter((code) => code !== 'en'))(
        'in %s, every link to the editor keeps the language and forces a full load',
        (code) => {
            for (const path of paths) {
                const html = read(`${prefix(code)}${path}`);
                const editorLinks = [...html.matchAll(/<a [^>]*href="([^"]*\/app)"[^>]*>/g)];
                expect(editorLinks.length, path).toBeGreaterThan(0);
                for (const [anchor, href] of editorLinks) {
                    expect(href, path).toBe(`/${code}/app`);
                    expect(anchor, path).toMatch(/data-sveltekit-reload/);
                }
            }
        },
    );
});
