import { describe, expect, it } from 'vitest';
import { backendClient, isBackendConfigured, requireBackend } from './backend';

describe('without a publishable key', () => {
    it('has no client and every cloud call says so', () => {
        expect(isBackendConfigured).toBe(false);
        expect(backendClient).toBeNull();
        expect(() => requireBackend()).toThrow('Supabase is not configured');
    });
});
