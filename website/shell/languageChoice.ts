import { getURLForLanguage } from './language';
import { storeLanguagePreference } from './languagePreference';
import type { LanguageSession } from './ports/session';

/**
 * The user picks an interface language: the choice is stored first, so that nothing on the next page
 * (such as the first-visit redirect) sends the user back, then the same page opens in that language.
 */
export async function chooseLanguage(
    lang: string,
    url: URL,
    session: LanguageSession | null,
    navigate: (address: string) => Promise<void> | void,
): Promise<void> {
    storeLanguagePreference(lang, session);
    await navigate(getURLForLanguage(lang, url.pathname) + url.search + url.hash);
}
