import { languageCodes } from '../settings/pages.js';

/** The selectable interface languages, code → name in that language, in menu order. */
export const languages: Readonly<Record<string, string>> = {
    ca: 'Català',
    cs: 'Čeština',
    en: 'English',
    es: 'Español',
    eu: 'Euskara',
    de: 'Deutsch',
    fr: 'Français',
    it: 'Italiano',
    nl: 'Nederlands',
    'pt-BR': 'Português (Brasil)',
    tr: 'Türkçe',
    uk: 'Українська',
    zh: '简体中文',
};

export type LanguageCode = keyof typeof languages & string;

/** Only these codes are ever set as the interface language. */
export function isLanguage(code: unknown): code is LanguageCode {
    return typeof code === 'string' && Object.hasOwn(languages, code);
}

// The prerender list and this table must name the same languages.
if (languageCodes.join() !== Object.keys(languages).join()) {
    throw new Error('interface language lists differ');
}
