import type { Handle } from '@sveltejs/kit';
import { isLanguage } from './shell/languages';

// Pages written ahead of time name their own language on the document element.
export const handle: Handle = ({ event, resolve }) => {
    const param = (event.params as { language?: string }).language;
    const lang = param && isLanguage(param) ? param : 'en';
    return resolve(event, {
        transformPageChunk: ({ html }) => html.replace('<html lang="en">', `<html lang="${lang}">`),
    });
};
