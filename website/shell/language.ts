import { isLanguage, languages, type LanguageCode } from './languages';

/** Prefix of every page address; empty in this build. */
export const basePath: string = '';

/** The language of an address: its first path segment when that is an interface language, else English. */
export function languageOfPath(path: string): LanguageCode {
    const segment = stripBase(path).split('/')[1] ?? '';
    return isLanguage(segment) ? segment : 'en';
}

function stripBase(path: string): string {
    return basePath && path.startsWith(basePath) ? path.slice(basePath.length) || '/' : path;
}

/** The same page in another language. */
export function getURLForLanguage(lang: string, path: string): string {
    let rest = stripBase(path);
    const current = languageOfPath(rest);
    if (rest === '/' && lang !== 'en') rest = '';
    if (current === 'en') {
        return lang === 'en' ? basePath + rest : `${basePath}/${lang}${rest}`;
    }
    if (lang === 'en') {
        const remaining = rest.slice(current.length + 1);
        return remaining === '' ? `${basePath}/` : basePath + remaining;
    }
    return `${basePath}/${lang}${rest.slice(current.length + 1)}`;
}

/** Picks the interface language closest to the browser's preferred languages; none when nothing fits. */
export function detectBrowserLanguage(
    nav: { languages?: readonly string[]; language?: string } | undefined = globalThis.navigator,
): LanguageCode | undefined {
    if (!nav) return undefined;
    const preferred = nav.languages && nav.languages.length > 0 ? nav.languages : nav.language ? [nav.language] : [];
    const codes = Object.keys(languages);
    const primary = (code: string) => code.split('-')[0].toLowerCase();
    for (const wanted of preferred) {
        const exact = codes.find((code) => code.toLowerCase() === wanted.toLowerCase());
        if (exact) return exact;
        const related = codes.find((code) => primary(code) === primary(wanted));
        if (related) return related;
    }
    return undefined;
}
