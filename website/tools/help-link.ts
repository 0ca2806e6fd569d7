import { getURLForLanguage } from '../shell/language';
import { PUBLIC_SITE_URL } from '../settings/build';

/** The site's guide of a tool in the given interface language, e.g. "/help/toolbar/clean". */
export function toolHelpLink(lang: string, path: string): string {
    return PUBLIC_SITE_URL + getURLForLanguage(lang || 'en', path);
}
