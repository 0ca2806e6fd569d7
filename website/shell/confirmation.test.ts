import { afterEach, describe, expect, it, vi } from 'vitest';
import { askConfirmation } from './confirmation';

describe('askConfirmation', () => {
    afterEach(() => vi.unstubAllGlobals());

    it.each([
        ['the browser, OK', () => true, true],
        ['the browser, Cancel', () => false, false],
        ['the desktop window, OK', () => Promise.resolve(true), true],
        // The host's answer is a promise: it must never count as OK by being an object.
        ['the desktop window, Cancel', () => Promise.resolve(false), false],
        ['the desktop window, box failed', () => Promise.reject(new Error('no dialog')), false],
    ])('%s', async (_, confirm, expected) => {
        const asked: string[] = [];
        vi.stubGlobal('window', {
            confirm: (message: string) => {
                asked.push(message);
                return confirm();
            },
        });
        expect(await askConfirmation('Delete “Andorra”?')).toBe(expected);
        expect(asked).toEqual(['Delete “Andorra”?']);
    });

    it('answers no where there is no window', async () => {
        vi.stubGlobal('window', undefined);
        expect(await askConfirmation('Delete?')).toBe(false);
    });
});
