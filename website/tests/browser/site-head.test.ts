// The heads and links of the site pages as the built files hold them.
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';
import { languageCodes } from '../../settings/pages.js';

const root = fileURLToPath(new URL('../../build', import.meta.url));
const read = (file: string) => readFileSync(join(root, file), 'utf8');
const site = (
    JSON.parse(
        read('_app/env.js')
            .replace(/^export const env = /, '')
            .replace(/;\s*$/, ''),
    ) as Record<string, string>
).PUBLIC_SITE_URL.replace(/\/+$/, '');

/** The HTML file of a page address. */
const fileOf = (path: string) => (path === '/' ? 'index.html' : `${path.slice(1)}.html`);
const pathIn = (code: string, path: string) => (code === 'en' ? path : path === '/' ? `/${code}` : `/${code}${path}`);

function head(path: string): string {
    const html = read(fileOf(path));
    return html.slice(html.indexOf('<head>'), html.indexOf('</head>'));
}

/** The head's tags of interest, in document order, each as a short name. */
function headOrder(path: string): string[] {
    const names: string[] = [];
    for (const match of head(path).matchAll(/<(title|meta|link|script)\b([^>]*)>/g)) {
        const [, tag, attributes] = match;
        const attr = (name: string) => new RegExp(`\\b${name}="([^"]*)"`).exec(attributes)?.[1];
        if (tag === 'title') names.push('title');
        else if (tag === 'script' && attr('type') === 'application/ld+json') names.push('json-ld');
        else if (tag === 'meta' && attr('property')?.startsWith('og:')) names.push('og');
        else if (tag === 'meta' && attr('name')?.startsWith('twitter:')) names.push('card');
        else if (tag === 'meta' && ['description', 'robots', 'theme-color'].includes(attr('name') ?? ''))
            names.push(attr('name')!);
        else if (tag === 'meta' && /capable|apple-mobile|application-name/.test(attr('name') ?? '')) names.push('app');
        else if (
            tag === 'link' &&
            ['canonical', 'manifest', 'alternate', 'icon', 'apple-touch-icon'].includes(attr('rel') ?? '')
        )
            names.push(attr('rel')!);
    }
    return names.filter((name, index) => name !== names[index - 1]);
}

const meta = (path: string, key: string) =>
    new RegExp(`<meta (?:property|name)="${key}" content="([^"]*)"`).exec(head(path))?.[1];
const canonical = (path: string) => /<link rel="canonical" href="([^"]*)"/.exec(head(path))?.[1];
const alternates = (path: string) =>
    [...head(path).matchAll(/<link rel="alternate" hreflang="([^"]*)" href="([^"]*)"/g)].map(([, lang, href]) => [
        lang,
        href,
    ]);

const ownPages = ['/', '/android', '/windows'];

describe('site pages as built', () => {
    it.each(ownPages)('%s is written in the 13 languages, the not-found page once', (path) => {
        for (const code of languageCodes) expect(existsSync(join(root, fileOf(pathIn(code, path)))), code).toBe(true);
        expect(existsSync(join(root, '404.html'))).toBe(true);
    });

    it.each([...ownPages, '/app'].flatMap((path) => ['en', 'ca', 'de'].map((code) => pathIn(code, path))))(
        '%s has its head in order, its own canonical address and 14 alternates',
        (path) => {
            expect(headOrder(path)).toEqual([
                'title',
                'description',
                'canonical',
                'json-ld',
                'og',
                'card',
                'manifest',
                'theme-color',
                'app',
                'alternate',
                'icon',
                'apple-touch-icon',
            ]);
            expect(canonical(path)).toBe(site + path);
            const links = alternates(path);
            expect(links.map(([lang]) => lang)).toEqual(['x-default', ...languageCodes]);
            expect(links[0][1]).toBe(site + (path.replace(/^\/(ca|de)(?=\/|$)/, '') || '/'));
            expect(meta(path, 'og:url')).toBe(site + path);
            expect(meta(path, 'theme-color')).toBe('#0f2a33');
        },
    );

    it.each(['/404', '/embed', '/ca/embed', '/admin'])('%s is kept out of search engines', (path) => {
        expect(headOrder(path)).toContain('robots');
        expect(meta(path, 'robots')).toBe('noindex');
        expect(canonical(path)).toBeUndefined();
        expect(alternates(path)).toEqual([]);
    });

    it.each([
        ['/', `${site}/og_logo.png`, 'en_US', '/en.manifest.webmanifest'],
        ['/ca', `${site}/og_logo.png`, 'ca_ES', '/ca.manifest.webmanifest'],
        ['/windows', `${site}/og/windows.jpg`, 'en_US', '/en.manifest.webmanifest'],
        ['/es/windows', `${site}/og/windows.jpg`, 'es_ES', '/es.manifest.webmanifest'],
        ['/ca/android', `${site}/og/android.jpg`, 'ca_ES', '/ca.manifest.webmanifest'],
        ['/eu/android', `${site}/og/android.jpg`, 'eu_ES', '/eu.manifest.webmanifest'],
        ['/pt-BR/app', `${site}/og/editor.jpg`, 'pt_BR', '/pt-BR.manifest.webmanifest'],
        ['/zh', `${site}/og_logo.png`, 'zh', '/zh.manifest.webmanifest'],
    ])('%s shares %s in %s', (path, image, locale, manifest) => {
        expect(meta(path, 'og:image')).toBe(image);
        expect(meta(path, 'twitter:image')).toBe(image);
        expect(meta(path, 'og:image:width')).toBe('1200');
        expect(meta(path, 'og:image:height')).toBe('630');
        expect(meta(path, 'og:locale')).toBe(locale);
        expect(meta(path, 'twitter:card')).toBe('summary_large_image');
        expect(head(path)).toContain(`<link rel="manifest" href="${manifest}"`);
    });

    it('titles and describes the pages from the catalogue of their language', () => {
        const catalogue = JSON.parse(
            readFileSync(fileURLToPath(new URL('../../locales/ca.json', import.meta.url)), 'utf8'),
        );
        expect(head('/ca/windows')).toContain(`<title>${catalogue.metadata.windows_title} | Tramvale</title>`);
        expect(meta('/ca/windows', 'description')).toBe(catalogue.metadata.windows_description);
    });

    it('writes no raw "<" inside any structured data of any page', () => {
        const pages = (readdirSync(root, { recursive: true }) as string[]).filter((file) => file.endsWith('.html'));
        expect(pages.length).toBeGreaterThan(90);
        let scripts = 0;
        for (const file of pages) {
            for (const [, json] of read(file).matchAll(/<script type="application\/ld\+json">([\s\S]*?)<\/script>/g)) {
                expect(json, file).not.toContain('<');
                const graph = JSON.parse(json);
                expect(graph['@context']).toBe('https://schema.org');
                scripts++;
            }
        }
        expect(scripts).toBeGreaterThanOrEqual(pages.length - 1);
        const [, json] = /<script type="application\/ld\+json">([\s\S]*?)<\/script>/.exec(read('ca/windows.html'))!;
        const app = JSON.parse(json)['@graph'][1];
        expect(app).toMatchObject({
            '@type': 'WebApplication',
            url: `${site}/ca/app`,
            applicationCategory: 'TravelApplication',
        });
        expect(app.inLanguage).toEqual(languageCodes);
        expect(app.offers).toMatchObject({ price: '0', priceCurrency: 'EUR' });
    });

    it.each(
        [...ownPages, '/404'].flatMap((path) =>
            ['en', 'ca', 'pt-BR'].map((code) => [path === '/404' ? path : pathIn(code, path), code] as const),
        ),
    )('the editor links of %s lead in its language to a full load', (path, code) => {
        const html = read(fileOf(path));
        const body = html.slice(html.indexOf('<body'));
        const language = path === '/404' ? 'en' : code;
        const editor = language === 'en' ? '/app' : `/${language}/app`;
        const links = [...body.matchAll(/<a\b[^>]*\bhref="([^"]*\/app)"[^>]*>/g)];
        expect(links.length).toBeGreaterThan(path === '/404' ? 0 : 2);
        for (const [tag, href] of links) {
            expect(href).toBe(editor);
            expect(tag).toContain('data-sveltekit-reload');
        }
    });

    it.each(['en', 'ca', 'es', 'de'])('the Windows page in %s names version 1.0.1 and 33 MB', (code) => {
        const html = read(fileOf(pathIn(code, '/windows')));
        const info = /data-windows-info[^>]*>([^<]*)</.exec(html)?.[1] ?? '';
        expect(info).toContain('1.0.1');
        expect(info).toContain('33 MB');
        expect(html).toMatch(/<a href="\/downloads\/[^"]+\.exe" download/);
    });

    it.each(['/', '/ca/android'])('the store button of %s is disabled, not a link', (path) => {
        const html = read(fileOf(path));
        expect(html).toMatch(/<button type="button" disabled[^>]*aria-disabled="true"[^>]*>[\s\S]*?Google Play/);
        expect(html).not.toMatch(/<a\b[^>]*play\.google/);
    });
});

/** Width and height of a PNG or baseline/progressive JPEG file. */
function imageSize(file: string): [number, number] {
    const data = readFileSync(join(root, file));
    if (data.toString('ascii', 1, 4) === 'PNG') return [data.readUInt32BE(16), data.readUInt32BE(20)];
    let at = 2;
    while (at < data.length) {
        const marker = data[at + 1];
        if (marker >= 0xc0 && marker <= 0xc2) return [data.readUInt16BE(at + 7), data.readUInt16BE(at + 5)];
        at += 2 + data.readUInt16BE(at + 2);
    }
    throw new Error(`no size in ${file}`);
}

describe('built-in pictures', () => {
    it.each([
        ...['editor', 'planner', 'winter', 'ai', 'windows', 'android'].map(
            (key) => [`og/${key}.jpg`, 1200, 630] as const,
        ),
        ['og_logo.png', 1200, 630],
        ['favicon.png', 48, 48],
        ['apple-touch-icon.png', 180, 180],
        ['pictures/editor-2160.jpg', 2160, 1290],
        ['pictures/editor-1080.jpg', 1080, 645],
        ['pictures/phone-route-600.jpg', 600, 1333],
    ] as const)('%s is %d × %d', (file, width, height) => {
        expect(imageSize(file)).toEqual([width, height]);
    });
});
