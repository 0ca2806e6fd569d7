import { describe, expect, it, vi } from 'vitest';
import en from '../locales/en.json';
import { I18n, loadCatalogue, translate, type LocaleDictionary } from './i18n';

const dictionary: LocaleDictionary = {
    menu: { new_file: 'New file', open: 'Open' },
    toolbar: { routing: { activities: { bike: 'Bike' } } },
    page_not_found: 'page not found',
};

describe('translate', () => {
    it.each([
        ['menu.new_file', undefined, 'New file'],
        ['toolbar.routing.activities.bike', undefined, 'Bike'],
        ['page_not_found', undefined, 'page not found'],
        ['menu', undefined, 'menu'],
        ['toolbar.routing', 'fallback', 'toolbar.routing'],
        ['menu.missing', undefined, 'menu.missing'],
        ['menu.missing', '', 'menu.missing'],
        ['menu.missing', 'Missing', 'Missing'],
        ['menu.new_file.deeper', 'Deeper', 'Deeper'],
        ['nothing.at.all', undefined, 'nothing.at.all'],
        ['menu.toString', undefined, 'menu.toString'],
    ])('%s (fallback %j) gives %j', (key, fallback, expected) => {
        expect(translate(dictionary, key, fallback)).toBe(expected);
    });
});

/** A loader whose answers the test releases by hand. */
function manualLoader() {
    const pending = new Map<string, { resolve: (d: LocaleDictionary) => void; reject: (e: Error) => void }>();
    const load = vi.fn(
        (code: string) =>
            new Promise<LocaleDictionary>((resolve, reject) => {
                pending.set(code, { resolve, reject });
            }),
    );
    return { load, pending };
}

const flush = () => new Promise((resolve) => setTimeout(resolve, 0));

describe('I18n', () => {
    it('starts empty and loading, and init sets language and dictionary at once', () => {
        const store = new I18n(manualLoader().load);
        expect([store.lang, store.isLoading, store.isLoadingInitial]).toEqual(['', true, true]);
        expect(store._('menu.open')).toBe('menu.open');
        store.init('ca', dictionary);
        expect([store.lang, store.isLoading, store.isLoadingInitial]).toEqual(['ca', false, false]);
        expect(store._('menu.open')).toBe('Open');
    });

    it('looks up a key of the English catalogue, or any key with the text to show in its place', () => {
        const store = new I18n(manualLoader().load);
        store.init('en', en);
        expect(store._('menu.open')).toBe(en.menu.open);
        // @ts-expect-error: a key the English catalogue lacks
        expect(store._('menu.opne')).toBe('menu.opne');
        expect(store._('layers.label.someone-elses', 'Their map')).toBe('Their map');
    });

    it('keeps the last requested language when an older load arrives late', async () => {
        const { load, pending } = manualLoader();
        const store = new I18n(load);
        store.lang = 'es';
        store.lang = 'ca';
        pending.get('es')!.resolve({ menu: { open: 'Abrir' } });
        await flush();
        expect(store.isLoading).toBe(true);
        expect(store.dictionary).toEqual({});
        pending.get('ca')!.resolve({ menu: { open: 'Obrir' } });
        await flush();
        expect([store.lang, store.isLoading, store.isLoadingInitial, store._('menu.open')]).toEqual([
            'ca',
            false,
            false,
            'Obrir',
        ]);
    });

    it('keeps the previous dictionary while the next one loads', async () => {
        const { load, pending } = manualLoader();
        const store = new I18n(load);
        store.init('en', dictionary);
        store.lang = 'de';
        expect(store.isLoading).toBe(true);
        expect(store._('menu.open')).toBe('Open');
        pending.get('de')!.resolve({ menu: { open: 'Öffnen' } });
        await flush();
        expect(store._('menu.open')).toBe('Öffnen');
    });

    it('keeps the previous dictionary and clears the flags when a catalogue fails to load', async () => {
        const { load, pending } = manualLoader();
        const store = new I18n(load);
        const error = vi.spyOn(console, 'error').mockImplementation(() => {});
        store.init('en', dictionary);
        store.lang = 'fr';
        pending.get('fr')!.reject(new Error('offline'));
        await flush();
        expect([store.lang, store.isLoading, store.isLoadingInitial, store._('menu.open')]).toEqual([
            'fr',
            false,
            false,
            'Open',
        ]);
        error.mockRestore();
    });

    it('falls back to English when the first catalogue fails to load', async () => {
        const { load, pending } = manualLoader();
        const store = new I18n(load);
        const error = vi.spyOn(console, 'error').mockImplementation(() => {});
        store.lang = 'nl';
        pending.get('nl')!.reject(new Error('missing'));
        await flush();
        expect(load).toHaveBeenLastCalledWith('en');
        pending.get('en')!.resolve(dictionary);
        await flush();
        expect([store.isLoading, store.isLoadingInitial, store._('menu.open')]).toEqual([false, false, 'Open']);
        error.mockRestore();
    });

    it('clears the flags even when English cannot be loaded either', async () => {
        const { load, pending } = manualLoader();
        const store = new I18n(load);
        const error = vi.spyOn(console, 'error').mockImplementation(() => {});
        store.lang = 'nl';
        pending.get('nl')!.reject(new Error('missing'));
        await flush();
        pending.get('en')!.reject(new Error('missing'));
        await flush();
        expect([store.isLoading, store.isLoadingInitial, store._('menu.open')]).toEqual([false, false, 'menu.open']);
        error.mockRestore();
    });

    it('tells subscribers about every change and hands them the store itself', async () => {
        const { load, pending } = manualLoader();
        const store = new I18n(load);
        const seen: [string, boolean][] = [];
        const stop = store.subscribe((value) => seen.push([value.lang, value.isLoading]));
        store.lang = 'it';
        pending.get('it')!.resolve(dictionary);
        await flush();
        stop();
        expect(seen[0]).toEqual(['', true]);
        expect(seen.at(-1)).toEqual(['it', false]);
    });

    it('reset goes back to the start without telling subscribers', () => {
        const store = new I18n(manualLoader().load);
        store.init('es', dictionary);
        const run = vi.fn();
        const stop = store.subscribe(run);
        store.reset();
        stop();
        expect(run).toHaveBeenCalledTimes(1);
        expect([store.lang, store.dictionary, store.isLoading, store.isLoadingInitial]).toEqual(['', {}, true, true]);
    });

    it('formats dates in the current language, English while none is set', () => {
        const store = new I18n(manualLoader().load);
        const when = new Date(Date.UTC(2024, 6, 14, 9, 5, 3));
        const expected = (lang: string) =>
            new Intl.DateTimeFormat(lang, { dateStyle: 'medium', timeStyle: 'medium' }).format(when);
        expect(store.df.format(when)).toBe(expected('en'));
        store.init('de', dictionary);
        expect(store.df.format(when)).toBe(expected('de'));
        store.lang = 'fr';
        expect(store.df.format(when)).toBe(expected('fr'));
        store.reset();
        expect(store.df.format(when)).toBe(expected('en'));
    });

    it('makes a date formatter only when one is read, once per language', () => {
        const Real = Intl.DateTimeFormat;
        const made = vi.spyOn(Intl, 'DateTimeFormat').mockImplementation(function (
            lang?: Intl.LocalesArgument,
            options?: Intl.DateTimeFormatOptions,
        ) {
            return new Real(lang, options);
        } as typeof Intl.DateTimeFormat);
        try {
            const store = new I18n(manualLoader().load);
            store.init('de', dictionary);
            store.lang = 'fr';
            expect(made).not.toHaveBeenCalled();
            store.df.format(new Date(0));
            store.df.format(new Date(1));
            expect(made.mock.calls.map(([lang]) => lang)).toEqual(['fr']);
            store.lang = 'fr';
            store.df.format(new Date(2));
            store.init('es', dictionary);
            store.df.format(new Date(3));
            expect(made.mock.calls.map(([lang]) => lang)).toEqual(['fr', 'es']);
        } finally {
            made.mockRestore();
        }
    });
});

describe('loadCatalogue', () => {
    it('loads the English catalogue and rejects a language without one', async () => {
        expect(await loadCatalogue('en')).toEqual(en);
        await expect(loadCatalogue('xx')).rejects.toThrow();
    });
});
