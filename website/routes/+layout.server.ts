import type { LayoutServerLoad } from './$types';
import type { LocaleDictionary } from '../shell/i18n';
import { isLanguage } from '../shell/languages';
import { takesPreparedDictionary } from '../shell/routes';
import { guideTitlesFor } from '../site/help/guide-tree';
import { headTexts, type HeadTexts } from '../site/head/texts';

const catalogues = import.meta.glob<LocaleDictionary>('../locales/*.json', { eager: true, import: 'default' });

export interface RootLayoutData {
    dictionary?: LocaleDictionary;
    guideTitles: Record<string, string>;
    /** The head's texts in the page's language, for every page (the editor's too). */
    headTexts: HeadTexts;
}

// Runs only while pages are written ahead of time: each page carries its language's catalogue and
// guide titles, so moving between pages reads them from the page's __data.json.
export const load: LayoutServerLoad = ({ params, route }): RootLayoutData => {
    const language = 'language' in params && params.language ? params.language : 'en';
    const lang = isLanguage(language) ? language : 'en';
    const guideTitles = guideTitlesFor(lang);
    // A language whose catalogue has not been written yet reads English.
    const dictionary = catalogues[`../locales/${lang}.json`] ?? catalogues['../locales/en.json'];
    const guide = (params as { guide?: string }).guide ?? '';
    const texts = headTexts(dictionary, route.id, { path: guide, titles: guideTitles });
    if (!takesPreparedDictionary(route.id)) return { guideTitles, headTexts: texts };
    return { dictionary, guideTitles, headTexts: texts };
};
