import { isLanguage, type LanguageCode } from './languages';
import { localStore, type LocalStore } from './localStore';
import { updateAccountLanguage, type LanguageSession } from './ports/session';
import { bestEffort } from './best-effort';

/** Local storage key of the user's language choice. */
export const languagePreferenceKey = 'tramvale-language';

export interface LanguagePreference {
    lang: string;
    /** Time of the choice, milliseconds since the epoch; 0 for choices stored before it was kept. */
    at: number;
}

/** The stored choice, or none when nothing readable is stored. */
export function readLanguagePreference(storage: LocalStore | undefined = localStore()): LanguagePreference | undefined {
    try {
        const raw = storage?.getItem(languagePreferenceKey);
        if (!raw) return undefined;
        if (!raw.startsWith('{')) return { lang: raw, at: 0 };
        const parsed = JSON.parse(raw) as Partial<LanguagePreference>;
        if (typeof parsed.lang !== 'string') return undefined;
        return { lang: parsed.lang, at: typeof parsed.at === 'number' && Number.isFinite(parsed.at) ? parsed.at : 0 };
    } catch {
        return undefined;
    }
}

function writeLanguagePreference(preference: LanguagePreference, storage: LocalStore | undefined): void {
    try {
        storage?.setItem(languagePreferenceKey, JSON.stringify(preference));
    } catch {
        // Storage may be full or switched off; the choice then lasts only for this page.
    }
}

export function getStoredLanguage(storage: LocalStore | undefined = localStore()): string | undefined {
    return readLanguagePreference(storage)?.lang;
}

let lastPushed = '';

/** Sends a choice to the account once; the same choice is not written twice. */
function pushToAccount(preference: LanguagePreference): void {
    const text = `${preference.lang}@${preference.at}`;
    if (text === lastPushed) return;
    lastPushed = text;
    bestEffort(updateAccountLanguage(preference.lang, preference.at), 'the language of the account');
}

/** Remembers the user's choice locally and, when signed in, in the account. */
export function storeLanguagePreference(
    lang: string,
    session: LanguageSession | null | undefined,
    storage: LocalStore | undefined = localStore(),
    now: number = Date.now(),
): void {
    const preference = { lang, at: now };
    writeLanguagePreference(preference, storage);
    if (session) pushToAccount(preference);
}

/** Reconciles the local and the account choice; the newer one wins. */
export function getSessionLanguage(
    session: LanguageSession,
    storage: LocalStore | undefined = localStore(),
    now: number = Date.now(),
): LanguageCode | undefined {
    const data = session.user.user_metadata ?? {};
    const accountLang = isLanguage(data.language) ? data.language : undefined;
    const accountAt = typeof data.language_at === 'number' && Number.isFinite(data.language_at) ? data.language_at : 0;
    const local = readLanguagePreference(storage);
    if (accountLang !== undefined && (local === undefined || accountAt >= local.at)) {
        if (local?.lang !== accountLang) writeLanguagePreference({ lang: accountLang, at: accountAt }, storage);
        return accountLang;
    }
    if (local !== undefined && isLanguage(local.lang)) {
        if (accountLang === undefined || accountLang !== local.lang) {
            pushToAccount({ lang: local.lang, at: local.at === 0 ? now : local.at });
        }
        return local.lang;
    }
    return undefined;
}
