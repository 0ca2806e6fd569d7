// The pages written ahead of time: every page without a parameter, in English (no prefix) and under
// each other interface language's prefix. Pages with parameters add their own entries.

/** Interface language codes; English pages carry no prefix. */
export const languageCodes = ['ca', 'cs', 'en', 'es', 'eu', 'de', 'fr', 'it', 'nl', 'pt-BR', 'tr', 'uk', 'zh'];

/** Paths below the optional language segment. @type {`/${string}`[]} */
export const localizedPaths = ['/', '/app', '/embed', '/help', '/tools', '/android', '/windows'];

/** Paths that exist only once. @type {`/${string}`[]} */
export const singlePaths = ['/404', '/admin'];

/** Data files written beside the pages (the outside origins the desktop window admits). @type {`/${string}`[]} */
export const dataFiles = ['/content-origins.json'];

/** @returns {`/${string}`[]} */
export function prerenderEntries() {
    const entries = [...singlePaths, ...dataFiles];
    for (const code of languageCodes) {
        for (const path of localizedPaths) {
            if (code === 'en') entries.push(path);
            else entries.push(path === '/' ? `/${code}` : `/${code}${path}`);
        }
    }
    return entries;
}

/** Routes whose pages come from content (guides, tool pages, comparisons, legal texts). */
export const contentRoutes = [
    '/[[language]]/help/[...guide]',
    '/[[language]]/legal/[doc]',
    '/[[language]]/tools/[slug]',
    '/[[language]]/alternatives/[slug]',
];
