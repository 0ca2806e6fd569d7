// The web application manifests, one per interface language, written beside the pages at build time.
import { readFileSync } from 'node:fs';
import { languageCodes } from './pages.js';

const englishDescription =
    'View, edit, and create GPX files online with advanced route planning capabilities and file processing tools, beautiful maps and detailed data visualizations.';

const icons = [
    { src: '/pwa-192.png', sizes: '192x192', type: 'image/png', purpose: 'any' },
    { src: '/pwa-512.png', sizes: '512x512', type: 'image/png', purpose: 'any' },
    { src: '/pwa-maskable-192.png', sizes: '192x192', type: 'image/png', purpose: 'maskable' },
    { src: '/pwa-maskable-512.png', sizes: '512x512', type: 'image/png', purpose: 'maskable' },
    { src: '/pwa-icon.svg', sizes: 'any', type: 'image/svg+xml', purpose: 'any' },
];

/**
 * The manifest of one language.
 * @param {string} code
 * @param {string} description
 * @param {string} siteUrl the public site's address without a trailing "/"
 */
export function manifestFor(code, description, siteUrl) {
    const startUrl = code === 'en' ? '/app' : `/${code}/app`;
    return {
        name: 'Tramvale',
        short_name: 'Tramvale',
        description,
        start_url: startUrl,
        display: 'standalone',
        orientation: 'any',
        lang: code,
        scope: startUrl,
        id: `${siteUrl}${startUrl}`,
        theme_color: '#0f2a33',
        background_color: '#0f2a33',
        categories: ['navigation', 'sports', 'travel', 'utilities'],
        icons,
    };
}

/**
 * File name → text of every manifest.
 * @param {string} siteUrl
 * @param {URL} localesFolder
 */
export function manifestFiles(siteUrl, localesFolder) {
    /** @type {Record<string, string>} */
    const files = {};
    for (const code of languageCodes) {
        const catalogue = JSON.parse(readFileSync(new URL(`${code}.json`, localesFolder), 'utf8'));
        const description =
            code === 'en' ? englishDescription : (catalogue.metadata?.description ?? englishDescription);
        files[`${code}.manifest.webmanifest`] = JSON.stringify(manifestFor(code, description, siteUrl), null, 2) + '\n';
    }
    return files;
}
