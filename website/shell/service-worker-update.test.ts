import { afterEach, describe, expect, it, vi } from 'vitest';
import { updateServiceWorker } from './service-worker-update';

afterEach(() => vi.unstubAllGlobals());

describe('updateServiceWorker', () => {
    it('asks an existing registration to update, and registers nothing', async () => {
        const update = vi.fn(async () => undefined);
        const register = vi.fn();
        vi.stubGlobal('navigator', { serviceWorker: { getRegistration: async () => ({ update }), register } });
        await updateServiceWorker();
        expect(update).toHaveBeenCalledTimes(1);
        expect(register).not.toHaveBeenCalled();
    });

    it.each([
        ['no registration', { serviceWorker: { getRegistration: async () => undefined } }],
        ['no service workers', {}],
        [
            'a failing check',
            {
                serviceWorker: {
                    getRegistration: async () => ({ update: () => Promise.reject(new Error('offline')) }),
                },
            },
        ],
    ])('does nothing with %s', async (_, navigator) => {
        vi.stubGlobal('navigator', navigator);
        await expect(updateServiceWorker()).resolves.toBeUndefined();
    });
});
