import { describe, expect, it, vi } from 'vitest';
import { chooseLanguage } from './languageChoice';
import { getStoredLanguage } from './languagePreference';

describe('chooseLanguage', () => {
    it('stores the choice before it navigates to the same page in that language', async () => {
        const values = new Map<string, string>();
        vi.stubGlobal('localStorage', {
            getItem: (key: string) => values.get(key) ?? null,
            setItem: (key: string, value: string) => values.set(key, value),
        });
        const seenAtNavigation: (string | undefined)[] = [];
        const navigate = vi.fn(async () => {
            seenAtNavigation.push(getStoredLanguage());
        });
        await chooseLanguage('ca', new URL('http://h/es/help?q=1#top'), null, navigate);
        expect(navigate).toHaveBeenCalledWith('/ca/help?q=1#top');
        expect(seenAtNavigation).toEqual(['ca']);
        vi.unstubAllGlobals();
    });
});
