import { afterEach, describe, expect, it, vi } from 'vitest';
import { get } from 'svelte/store';
import { hasStoredSession, offlineUseAllowed, online } from './online';

function storage(keys: string[]) {
    return { length: keys.length, key: (i: number) => keys[i] ?? null };
}

afterEach(() => vi.unstubAllGlobals());

describe('saved sign-in', () => {
    it.each([
        [['sb-abcdef-auth-token'], true],
        [['tramvale-language', 'sb-x-auth-token'], true],
        [['sb-abcdef-auth-token-code-verifier'], false],
        [['xsb-a-auth-token'], false],
        [[], false],
    ])('%j → %s', (keys, expected) => {
        vi.stubGlobal('localStorage', storage(keys));
        expect(hasStoredSession()).toBe(expected);
    });

    it('is false when local storage cannot be read', () => {
        vi.stubGlobal('localStorage', {
            get length(): number {
                throw new Error('denied');
            },
        });
        expect(hasStoredSession()).toBe(false);
    });

    it.each([
        [true, true, false],
        [false, true, true],
        [false, false, false],
    ])('online %s, marker %s: offline use allowed %s', (isOnline, marker, expected) => {
        vi.stubGlobal('navigator', { onLine: isOnline });
        vi.stubGlobal('localStorage', storage(marker ? ['sb-p-auth-token'] : []));
        expect(offlineUseAllowed()).toBe(expected);
    });
});

describe('online', () => {
    it('follows the window events', () => {
        const target = new EventTarget();
        const nav = { onLine: true };
        vi.stubGlobal('navigator', nav);
        vi.stubGlobal('window', target);
        const seen: boolean[] = [];
        const stop = online.subscribe((v) => seen.push(v));
        nav.onLine = false;
        target.dispatchEvent(new Event('offline'));
        nav.onLine = true;
        target.dispatchEvent(new Event('online'));
        stop();
        expect(seen).toEqual([true, false, true]);
        expect(get(online)).toBe(true);
    });
});
