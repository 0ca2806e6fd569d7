import { describe, expect, it } from 'vitest';
import { render } from 'svelte/server';
import type { Component } from 'svelte';
import { i18n, type LocaleDictionary } from '../../shell/i18n';
import ComparisonPage from '../comparisons/ComparisonPage.svelte';
import LegalPage from '../legal/LegalPage.svelte';
import ToolLandingPage from './ToolLandingPage.svelte';
import ToolsIndexPage from './ToolsIndexPage.svelte';

const catalogues = import.meta.glob<LocaleDictionary>('../../locales/*.json', { eager: true, import: 'default' });

/** The page rendered as the document shows it in its language: the locale store follows the address. */
function html<Props extends { lang: string }>(page: Component<Props>, props: Props): string {
    i18n.init(props.lang, catalogues[`../../locales/${props.lang}.json`]!);
    return render(page, { props }).body.replace(/<!--.*?-->/g, '');
}
const all = (body: string, pattern: RegExp) => [...body.matchAll(pattern)].map((m) => m[1]);
const hrefs = (body: string) => all(body, /href="([^"]*)"/g);

describe('ToolLandingPage', () => {
    it('in Catalan: Catalan texts, links that keep the language, the editor by a full load', () => {
        const body = html(ToolLandingPage, { slug: 'split-gpx', lang: 'ca' });
        expect(all(body, /<h1[^>]*>([^<]*)</g)).toEqual(['Dividir un fitxer GPX']);
        expect(body).toMatch(/<a href="\/ca\/app" data-sveltekit-reload=""/);
        expect(hrefs(body)).toContain('/ca/help/toolbar/scissors');
        expect(hrefs(body)).toContain('/ca/tools');
        expect(hrefs(body).filter((href) => href.startsWith('/ca/tools/'))).toHaveLength(9);
        expect(hrefs(body).filter((href) => !href.startsWith('/ca/'))).toEqual([]);
        expect(body.match(/<details/g)).toHaveLength(3);
        expect(body.match(/<ol[\s\S]*?<\/ol>/)![0].match(/<li/g)).toHaveLength(3);
    });

    it('in German: English texts under German addresses', () => {
        const body = html(ToolLandingPage, { slug: 'split-gpx', lang: 'de' });
        expect(all(body, /<h1[^>]*>([^<]*)</g)).toEqual(['Split a GPX file']);
        expect(hrefs(body)).toContain('/de/app');
    });
});

describe('ToolsIndexPage', () => {
    it('links the ten tools and the three comparisons in the page language', () => {
        const body = html(ToolsIndexPage, { lang: 'es' });
        expect(hrefs(body).filter((href) => href.startsWith('/es/tools/'))).toHaveLength(10);
        expect(hrefs(body).filter((href) => href.startsWith('/es/alternatives/'))).toEqual([
            '/es/alternatives/komoot-alternative',
            '/es/alternatives/wikiloc-alternative',
            '/es/alternatives/web-editor-alternative',
        ]);
        expect(body).toContain('Herramientas GPX');
    });
});

describe('ComparisonPage', () => {
    it.each([
        ['web-editor-alternative', 13, 'Strengths of online GPX editors'],
        ['komoot-alternative', 14, 'Strengths of Komoot'],
    ])('%s: a table of %d rows and the heading %s', (slug, count, heading) => {
        const body = html(ComparisonPage, { slug, lang: 'en' });
        const table = body.match(/<tbody[\s\S]*?<\/tbody>/)![0];
        expect(table.match(/<tr/g)).toHaveLength(count);
        expect(body).toContain(heading);
        expect(body.match(/data-status="unknown"/g)?.length ?? 0).toBeGreaterThan(0);
        expect(body).toContain('Not documented');
        expect(hrefs(body)).toContain('/tools');
        expect(body).toMatch(/<a href="\/app" data-sveltekit-reload=""/);
    });
});

describe('LegalPage', () => {
    it('marks the current document and lists the storage keys in Spanish', () => {
        const body = html(LegalPage, { doc: 'cookies', lang: 'es' });
        expect(body).toMatch(/<a href="\/es\/legal\/cookies" aria-current="page"/);
        expect(all(body, /<h1[^>]*>([^<]*)</g)).toEqual(['Cookies y almacenamiento local']);
        for (const key of ['tramvale-language', 'tramvale-offline-maps', 'tramvale-offline-data', 'Database']) {
            expect(body).toContain(`>${key} (`);
        }
        expect(body).toContain('Última actualización: 15 de diciembre de 2026');
    });
});
