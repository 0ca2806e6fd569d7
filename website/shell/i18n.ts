import { writable, type Readable } from 'svelte/store';
import { provideTranslation } from './ports/i18n';
import type english from '../locales/en.json';

type KeysOf<T, P extends string = ''> = {
    [K in keyof T & string]: T[K] extends string ? `${P}${K}` : KeysOf<T[K], `${P}${K}.`>;
}[keyof T & string];

/** The dotted keys of the texts of the English catalogue, which every other catalogue follows. */
export type CatalogueKey = KeysOf<typeof english>;

/**
 * A lookup in the current catalogue: a key the catalogue holds, so that a misspelt key fails the type check,
 * or any key (one made from data) with the text to show when the catalogue lacks it.
 */
export interface CatalogueLookup {
    (key: CatalogueKey): string;
    (key: string, fallback: string): string;
}

/** A message catalogue: nested groups of texts. */
export interface LocaleDictionary {
    [key: string]: string | LocaleDictionary;
}

export type CatalogueLoader = (code: string) => Promise<LocaleDictionary>;

const catalogueModules = import.meta.glob<{ default: LocaleDictionary }>('../locales/*.json');

/** Loads the catalogue module of one language; rejects when there is none. */
export const loadCatalogue: CatalogueLoader = async (code) => {
    const load = catalogueModules[`../locales/${code}.json`];
    if (!load) throw new Error(`no catalogue for language "${code}"`);
    return (await load()).default;
};

/** Looks a dotted key up in a dictionary; a group or a missing text gives the fallback or the key. */
export function translate(dictionary: LocaleDictionary, key: string, fallback?: string): string {
    let node: string | LocaleDictionary = dictionary;
    for (const part of key.split('.')) {
        if (typeof node !== 'object' || node === null || !Object.hasOwn(node, part)) {
            return fallback ? fallback : key;
        }
        node = node[part];
    }
    return typeof node === 'string' ? node : key;
}

function dateFormatter(lang: string): Intl.DateTimeFormat {
    return new Intl.DateTimeFormat(lang || 'en', { dateStyle: 'medium', timeStyle: 'medium' });
}

/**
 * The locale store: the current interface language and its catalogue. Subscribers receive the store
 * itself, so a view that reads `$i18n._(...)` redraws when the language or the dictionary changes.
 */
export class I18n implements Readable<I18n> {
    private _store = writable<I18n>(this);
    private _lang = '';
    private _isLoading = true;
    private _isLoadingInitial = true;
    private _dictionary: LocaleDictionary = {};
    private _t: (key: string, fallback?: string) => string = (key, fallback) => fallback || key;
    // Made when first read: building a formatter costs tens of milliseconds, which the first paint need not wait for.
    private _df: Intl.DateTimeFormat | undefined;

    constructor(private readonly _load: CatalogueLoader = loadCatalogue) {}

    get lang(): string {
        return this._lang;
    }

    /** Setting a non-empty code loads its catalogue; the current dictionary stays until it arrives. */
    set lang(code: string) {
        if (code !== this._lang) this._df = undefined;
        this._lang = code;
        if (!code) {
            this._notify();
            return;
        }
        this._isLoading = true;
        this._notify();
        this._load(code).then(
            (dictionary) => {
                if (this._lang !== code) return;
                this._setDictionary(dictionary);
                this._finishLoading();
            },
            (error) => {
                if (this._lang !== code) return;
                console.error(error);
                // Keep the page readable: the previous dictionary stays, or English when there is none.
                if (Object.keys(this._dictionary).length === 0 && code !== 'en') {
                    this._load('en').then(
                        (english) => {
                            if (this._lang !== code) return;
                            this._setDictionary(english);
                            this._finishLoading();
                        },
                        () => this._lang === code && this._finishLoading(),
                    );
                } else {
                    this._finishLoading();
                }
            },
        );
    }

    get dictionary(): LocaleDictionary {
        return this._dictionary;
    }

    get isLoading(): boolean {
        return this._isLoading;
    }

    get isLoadingInitial(): boolean {
        return this._isLoadingInitial;
    }

    /** Date-time formatter of the current language, medium date and time styles. */
    get df(): Intl.DateTimeFormat {
        return (this._df ??= dateFormatter(this._lang));
    }

    /** Translation of a dotted key in the current dictionary; see `translate`. */
    readonly _: CatalogueLookup = (key: string, fallback?: string): string => this._t(key, fallback);

    /** Sets the language and a dictionary that came with the page, at once. */
    init(lang: string, dictionary: LocaleDictionary): void {
        if (lang !== this._lang) this._df = undefined;
        this._lang = lang;
        this._dictionary = dictionary;
        this._t = (key, fallback) => translate(dictionary, key, fallback);
        this._isLoading = false;
        this._isLoadingInitial = false;
        this._notify();
    }

    /** Back to the start state, without telling subscribers. */
    reset(): void {
        this._lang = '';
        this._df = undefined;
        this._dictionary = {};
        this._t = (key, fallback) => fallback || key;
        this._isLoading = true;
        this._isLoadingInitial = true;
    }

    subscribe(run: (value: I18n) => void, invalidate?: () => void): () => void {
        return this._store.subscribe(run, invalidate);
    }

    private _setDictionary(dictionary: LocaleDictionary): void {
        this._dictionary = dictionary;
        this._t = (key, fallback) => translate(dictionary, key, fallback);
        this._notify();
    }

    private _finishLoading(): void {
        this._isLoadingInitial = false;
        this._isLoading = false;
        this._notify();
    }

    private _notify(): void {
        this._store.set(this);
    }
}

export const i18n = new I18n();

/** Translation in the current language (not reactive on its own; read `$i18n` in views). */
export const _: CatalogueLookup = (key: string, fallback?: string): string =>
    fallback === undefined ? i18n._(key as CatalogueKey) : i18n._(key, fallback);

// The document store names new files in the user's language.
provideTranslation((key, fallback) => i18n._(key, fallback));
