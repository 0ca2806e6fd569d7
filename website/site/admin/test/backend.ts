// The local backend of the backend's own tests (a real PostgreSQL behind the loopback server), typed for
// the dashboard's tests.
import type { SupabaseClient } from '@supabase/supabase-js';

// Loaded by address, so that the type checker leaves the backend's own JavaScript alone.
const supportModule = new URL('../../../../backend/test/support.js', import.meta.url).href;
const support = await import(/* @vite-ignore */ supportModule);

export interface Backend {
    url: string;
    anonKey: string;
    query(sql: string, params?: unknown[]): Promise<{ rows: Record<string, unknown>[] }>;
    stop(): Promise<void>;
}

export const startBackend = support.startBackend as (options?: {
    siteUrl?: string;
    redirectUrls?: string[];
}) => Promise<Backend>;
export const newClient = support.newClient as (backend: Backend) => SupabaseClient;
export const signedIn = support.signedIn as (backend: Backend, email: string) => Promise<SupabaseClient>;
/** A Google sign-in of the client finished as `email` on the backend's stand-in page: where it returns. */
export const googleCode = support.googleCode as (
    backend: Backend,
    client: SupabaseClient,
    email: string,
) => Promise<URL>;
