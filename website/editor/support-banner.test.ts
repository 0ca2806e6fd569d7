import { describe, expect, it, vi } from 'vitest';

const tracked: string[] = [];
vi.mock('../store', () => ({ track: (name: string) => tracked.push(name) }));

const { snoozeSupportBanner, snoozedUntil, supportBannerKey } = await import('./support-banner');

function memoryStorage(initial?: string) {
    const items = new Map<string, string>(initial === undefined ? [] : [[supportBannerKey, initial]]);
    return {
        getItem: (key: string) => items.get(key) ?? null,
        setItem: (key: string, value: string) => void items.set(key, value),
    };
}

describe('support banner snooze', () => {
    it.each([
        ['missing', undefined, 0],
        ['unreadable', 'soon', 0],
        ['a stored time', '1700000000000', 1_700_000_000_000],
    ])('reads %s as %d', (_, stored, expected) => {
        expect(snoozedUntil(memoryStorage(stored))).toBe(expected);
    });

    it('snoozes 180 days after the link, 30 days after closing, and counts only the closing', () => {
        const now = 1_000;
        const storage = memoryStorage();
        snoozeSupportBanner('followed', now, storage);
        expect(snoozedUntil(storage)).toBe(now + 180 * 86_400_000);
        expect(tracked).toEqual([]);
        snoozeSupportBanner('closed', now, storage);
        expect(snoozedUntil(storage)).toBe(now + 30 * 86_400_000);
        expect(tracked).toEqual(['support.banner_close']);
    });

    it('ignores storage that refuses', () => {
        const refusing = {
            getItem: () => {
                throw new Error('denied');
            },
            setItem: () => {
                throw new Error('full');
            },
        };
        expect(snoozedUntil(refusing)).toBe(0);
        expect(() => snoozeSupportBanner('closed', 0, refusing)).not.toThrow();
    });
});
