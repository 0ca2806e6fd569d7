import { languageCodes } from '../../settings/pages.js';
import { escapeHtml } from '../../shell/escape-html';
import { getURLForLanguage } from '../../shell/language';
import { adminRoute, editorRoute, embedRoute } from '../../shell/routes';
import type { FaqPair, PageHeadData } from './page-head';

export const productName = 'Tramvale';
export const themeColour = '#0f2a33';
/** Languages with their own text on pages whose head names `languages: 'site'`. */
export const siteLanguages = ['en', 'ca', 'es'] as const;
export const notFoundRoute = '/404';
/** Pictures of the program named in the structured data. */
const screenshots = ['/og/editor.jpg', '/og/planner.jpg', '/og/winter.jpg'];

/** Pages kept out of search engines whatever they say about themselves. */
const unindexedRoutes: readonly string[] = [notFoundRoute, embedRoute, adminRoute];

/** What the head of one page is built from. */
export interface PageHeadInput {
    routeId: string | null;
    /** The page's own path ("/", "/ca/windows"). */
    path: string;
    lang: string;
    /** What the page tells about itself, if anything. */
    head?: PageHeadData;
    /** The route's title (with " | Tramvale") and description from the catalogue of the language. */
    fallbackTitle?: string;
    fallbackDescription: string;
    /** `PUBLIC_SITE_URL`: absolute addresses start with it. */
    site: string;
    /** Whether the page is a failure (unknown address or a failed load). */
    failed?: boolean;
    /** The product's short feature list in the page's language, named in the structured data. */
    features: readonly string[];
}

export interface Alternate {
    hreflang: string;
    href: string;
}

/** The tags of one page head, each list in the order it is written. */
export interface PageHeadTags {
    title?: string;
    description: string;
    canonical?: string;
    robots?: string;
    /** JSON-LD scripts' bodies, every "<" already escaped. */
    jsonLd: string[];
    og: [property: string, content: string][];
    card: [name: string, content: string][];
    manifest: string;
    themeColour: string;
    app: [name: string, content: string][];
    alternates: Alternate[];
    icon: string;
    appleTouchIcon: string;
}

const ogLocales: Record<string, string> = { en: 'en_US', ca: 'ca_ES', es: 'es_ES', eu: 'eu_ES', 'pt-BR': 'pt_BR' };

export function ogLocale(lang: string): string {
    return ogLocales[lang] ?? lang;
}

/** JSON text safe inside a script element: no "<" can close it or open a comment. */
export function jsonForScript(value: unknown): string {
    return JSON.stringify(value).replace(/</g, '\\u003c');
}

/** The title element as markup, or nothing for a page that keeps the title it had. */
export function titleElement(title: string | undefined): string {
    return title === undefined ? '' : `<title>${escapeHtml(title)}</title>`;
}

/** The structured-data script elements as markup: Svelte would escape a script's text, and the JSON is already safe. */
export function jsonLdElements(bodies: readonly string[]): string {
    return bodies.map((json) => `<script type="application/ld+json">${json}</${'script'}>`).join('');
}

function faqGraph(faq: readonly FaqPair[]) {
    return {
        '@context': 'https://schema.org',
        '@type': 'FAQPage',
        mainEntity: faq.map((pair) => ({
            '@type': 'Question',
            name: pair.q,
            acceptedAnswer: { '@type': 'Answer', text: pair.a },
        })),
    };
}

function siteGraph(input: PageHeadInput, description: string) {
    const { site, lang } = input;
    return {
        '@context': 'https://schema.org',
        '@graph': [
            { '@type': 'WebSite', '@id': `${site}/#website`, name: productName, url: `${site}/`, inLanguage: lang },
            {
                '@type': 'WebApplication',
                '@id': `${site}/#app`,
                name: productName,
                url: site + getURLForLanguage(lang, '/app'),
                description,
                applicationCategory: 'TravelApplication',
                operatingSystem: 'Windows, Web',
                inLanguage: languageCodes,
                offers: { '@type': 'Offer', price: '0', priceCurrency: 'EUR' },
                featureList: input.features,
                screenshot: screenshots.map((picture) => site + picture),
            },
        ],
    };
}

/** The head of a page written ahead of time: what search engines and link previews read. */
export function buildPageHead(input: PageHeadInput): PageHeadTags {
    const { head = {}, routeId, path, lang, site } = input;
    const description = head.description ?? input.fallbackDescription;
    const title = head.title !== undefined ? `${head.title} | ${productName}` : input.fallbackTitle;
    const indexed = head.index !== false && !input.failed && (routeId === null || !unindexedRoutes.includes(routeId));
    const pageLanguages: readonly string[] = head.languages === 'site' ? siteLanguages : languageCodes;
    const hasOwnText = pageLanguages.includes(lang);
    const address = (code: string) => site + getURLForLanguage(code, path);
    const ogKey = head.og ?? (routeId === editorRoute ? 'editor' : undefined);
    const image = ogKey ? `${site}/og/${ogKey}.jpg` : `${site}/og_logo.png`;
    const shownTitle = title ?? productName;

    const jsonLd = [jsonForScript(siteGraph(input, description))];
    if (head.faq && head.faq.length > 0) jsonLd.push(jsonForScript(faqGraph(head.faq)));

    return {
        title,
        description,
        canonical: indexed ? address(hasOwnText ? lang : 'en') : undefined,
        robots: indexed ? undefined : 'noindex',
        jsonLd,
        og: [
            ['og:title', shownTitle],
            ['og:description', description],
            ['og:image', image],
            ['og:image:width', '1200'],
            ['og:image:height', '630'],
            ['og:url', site + path],
            ['og:type', 'website'],
            ['og:site_name', productName],
            ['og:locale', ogLocale(lang)],
        ],
        card: [
            ['twitter:card', 'summary_large_image'],
            ['twitter:title', shownTitle],
            ['twitter:description', description],
            ['twitter:image', image],
        ],
        manifest: `/${lang}.manifest.webmanifest`,
        themeColour,
        app: [
            ['application-name', productName],
            ['mobile-web-app-capable', 'yes'],
            ['apple-mobile-web-app-capable', 'yes'],
            ['apple-mobile-web-app-title', productName],
            ['apple-mobile-web-app-status-bar-style', 'black-translucent'],
        ],
        alternates: indexed
            ? [
                  { hreflang: 'x-default', href: address('en') },
                  ...pageLanguages.map((code) => ({ hreflang: code, href: address(code) })),
              ]
            : [],
        icon: '/favicon.png',
        appleTouchIcon: '/apple-touch-icon.png',
    };
}
