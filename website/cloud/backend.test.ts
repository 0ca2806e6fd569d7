import { get } from 'svelte/store';
import { describe, expect, it } from 'vitest';
import { updateAccountLanguage } from '../shell/ports/session';
import { authActions, backendClient, isBackendConfigured, requireBackend, session, sessionReady } from './backend';

describe('without a publishable key', () => {
    it('has no client, is ready at once without a session, and every cloud call says so', async () => {
        expect(isBackendConfigured).toBe(false);
        expect(backendClient).toBeNull();
        expect(get(sessionReady)).toBe(true);
        expect(get(session)).toBeNull();
        expect(() => requireBackend()).toThrow('Supabase is not configured');
        for (const action of Object.values(authActions)) {
            await expect((action as () => Promise<unknown>)()).rejects.toThrow('Supabase is not configured');
        }
        await expect(updateAccountLanguage('ca', 1)).rejects.toThrow('Supabase is not configured');
    });
});
