import { afterEach, describe, expect, it, vi } from 'vitest';
import { bestEffort } from './best-effort';

describe('best-effort work', () => {
    afterEach(() => vi.restoreAllMocks());

    const failure = new Error('offline');
    it.each([
        ['work that succeeds', () => Promise.resolve(1), []],
        ['no work', () => undefined, []],
        ['work that fails', () => Promise.reject(failure), [['sending usage events:', failure]]],
    ])('settles after %s, logging only a failure', async (_, work, logged) => {
        const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
        await expect(bestEffort(work(), 'sending usage events')).resolves.toBeUndefined();
        expect(warn.mock.calls).toEqual(logged);
    });
});
