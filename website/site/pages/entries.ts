import { languageCodes } from '../../settings/pages.js';

/** The given pages in every interface language; English pages have no language segment. */
export function inEveryLanguage<T extends Record<string, string>>(pages: readonly T[]): (T & { language: string })[] {
    return languageCodes.flatMap((code) => pages.map((page) => ({ ...page, language: code === 'en' ? '' : code })));
}
