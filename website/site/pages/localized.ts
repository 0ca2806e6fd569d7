// Content of the site's pages is written in English, Catalan and Spanish; every other interface language
// reads the English text.

export type ContentLanguage = 'en' | 'ca' | 'es';

/** One piece of content per written language; English is always there. */
export type Localized<T> = { en: T } & Partial<Record<Exclude<ContentLanguage, 'en'>, T>>;

/** A question and its answer, as the page shows them and the page head publishes them. */
export interface FaqPair {
    q: string;
    a: string;
}

/** The entry of a language when it was written, else the English one. */
export function inLanguage<T>(content: Localized<T>, lang: string): T {
    if (lang === 'ca' || lang === 'es') return content[lang] ?? content.en;
    return content.en;
}
