import { i18n } from './i18n';

/** An inline message table of one feature: English always, Catalan and Spanish where translated. */
export interface FeatureMessages {
    en: Record<string, string>;
    ca?: Record<string, string>;
    es?: Record<string, string>;
}

export type MessageParams = Record<string, string | number>;

/** Replaces every "{name}" of the given params in one pass, so inserted values are never re-read. */
export function fillPlaceholders(text: string, params?: MessageParams): string {
    if (!params) return text;
    const names = Object.keys(params);
    if (names.length === 0) return text;
    const pattern = new RegExp(`\\{(${names.map((n) => n.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')).join('|')})\\}`, 'g');
    return text.replace(pattern, (_match, name: string) => String(params[name]));
}

/**
 * Looks a key up in a feature's table: the entry of the language when the table has one, else English;
 * a key missing there falls back to English, then to the key itself.
 */
export function featureMessage(
    table: FeatureMessages,
    key: string,
    params?: MessageParams,
    lang: string = i18n.lang,
): string {
    const entry = Object.hasOwn(table, lang) ? table[lang as keyof FeatureMessages] : undefined;
    const text = entry?.[key] ?? table.en[key] ?? key;
    return fillPlaceholders(text, params);
}
