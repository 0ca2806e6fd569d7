import { beforeEach, describe, expect, it, vi } from 'vitest';

const updateAccountLanguage = vi.fn(async (_language: string, _at: number) => {});
vi.mock('./ports/session', () => ({ updateAccountLanguage }));

const {
    getSessionLanguage,
    getStoredLanguage,
    languagePreferenceKey,
    readLanguagePreference,
    storeLanguagePreference,
} = await import('./languagePreference');

function memoryStorage(initial?: string) {
    const values = new Map<string, string>(initial === undefined ? [] : [[languagePreferenceKey, initial]]);
    return {
        getItem: (key: string) => values.get(key) ?? null,
        setItem: (key: string, value: string) => void values.set(key, value),
        stored: () => values.get(languagePreferenceKey),
    };
}

const account = (language?: unknown, language_at?: unknown) => ({ user: { user_metadata: { language, language_at } } });

beforeEach(() => updateAccountLanguage.mockClear());

describe('reading the stored preference', () => {
    it.each([
        [undefined, undefined],
        ['', undefined],
        ['ca', { lang: 'ca', at: 0 }],
        ['{"lang":"es","at":1700}', { lang: 'es', at: 1700 }],
        ['{"lang":"es"}', { lang: 'es', at: 0 }],
        ['{"lang":"es","at":"soon"}', { lang: 'es', at: 0 }],
        ['{broken', undefined],
        ['{"at":5}', undefined],
    ])('%j reads as %j', (raw, expected) => {
        expect(readLanguagePreference(memoryStorage(raw))).toEqual(expected);
    });

    it('reads none when storage throws', () => {
        const failing = {
            getItem: () => {
                throw new Error('denied');
            },
            setItem: () => {},
        };
        expect(getStoredLanguage(failing)).toBeUndefined();
    });
});

describe('storeLanguagePreference', () => {
    it('stores the choice with its time, and pushes it to the account once', () => {
        const storage = memoryStorage();
        const signedIn = account();
        storeLanguagePreference('de', signedIn, storage, 1000);
        storeLanguagePreference('de', signedIn, storage, 1000);
        expect(JSON.parse(storage.stored()!)).toEqual({ lang: 'de', at: 1000 });
        expect(updateAccountLanguage).toHaveBeenCalledTimes(1);
        expect(updateAccountLanguage).toHaveBeenCalledWith('de', 1000);
    });

    it('keeps the choice local without a session, and survives a storage that refuses writes', () => {
        const refusing = {
            getItem: () => null,
            setItem: () => {
                throw new Error('quota');
            },
        };
        expect(() => storeLanguagePreference('fr', null, refusing, 5)).not.toThrow();
        expect(updateAccountLanguage).not.toHaveBeenCalled();
    });
});

describe('getSessionLanguage', () => {
    it('takes a newer account choice and stores it locally', () => {
        const storage = memoryStorage('{"lang":"ca","at":100}');
        expect(getSessionLanguage(account('es', 200), storage, 999)).toBe('es');
        expect(JSON.parse(storage.stored()!)).toEqual({ lang: 'es', at: 200 });
        expect(updateAccountLanguage).not.toHaveBeenCalled();
    });

    it('takes the account choice when nothing is stored locally', () => {
        expect(getSessionLanguage(account('uk'), memoryStorage(), 999)).toBe('uk');
    });

    it('overwrites an older account choice with the local one', () => {
        const storage = memoryStorage('{"lang":"ca","at":300}');
        expect(getSessionLanguage(account('es', 200), storage, 999)).toBe('ca');
        expect(updateAccountLanguage).toHaveBeenCalledWith('ca', 300);
    });

    it('pushes an older local form with the current time', () => {
        expect(getSessionLanguage(account(), memoryStorage('nl'), 4242)).toBe('nl');
        expect(updateAccountLanguage).toHaveBeenCalledWith('nl', 4242);
    });

    it.each([
        ['an account language that is not selectable', account('be', 500), '{"lang":"ja","at":1}'],
        ['nothing at all', account(), undefined],
    ])('gives none for %s', (_case, session, stored) => {
        expect(getSessionLanguage(session, memoryStorage(stored), 1)).toBeUndefined();
    });
});
