import { i18n } from './i18n';

/** The texts of one translation: any of the English keys, and no other. */
type Translation<K extends string> = string extends K ? Record<string, string> : Partial<Record<K, string>>;

/** An inline message table of one feature: English always, Catalan and Spanish where translated. */
export interface FeatureMessages<K extends string = string> {
    en: Record<K, string>;
    ca?: Translation<K>;
    es?: Translation<K>;
}

/** The keys of a table, so that a lookup of a missing or misspelt key fails the type check. */
export type MessageKey<T> = T extends FeatureMessages<infer K> ? K : never;

/** Declares a table: its keys are those of the English texts, and a translation may only leave some out. */
export function defineMessages<K extends string>(table: {
    en: Record<K, string>;
    ca?: Partial<Record<NoInfer<K>, string>>;
    es?: Partial<Record<NoInfer<K>, string>>;
}): FeatureMessages<K> {
    return table as FeatureMessages<K>;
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
export function featureMessage<K extends string>(
    table: FeatureMessages<K>,
    key: K,
    params?: MessageParams,
    lang: string = i18n.lang,
): string {
    const entry: Partial<Record<K, string>> | undefined = Object.hasOwn(table, lang)
        ? table[lang as keyof FeatureMessages<K>]
        : undefined;
    const text = entry?.[key] ?? table.en[key] ?? key;
    return fillPlaceholders(text, params);
}
