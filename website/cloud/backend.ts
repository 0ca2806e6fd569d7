// The document's one connection to the backend. Without a publishable key there is no client and every
// cloud call fails with the same message, so the features that need it can say so.
import { createClient, type Session, type SupabaseClient } from '@supabase/supabase-js';
import { readable, type Readable } from 'svelte/store';
import { isBrowser, PUBLIC_SUPABASE_ANON_KEY, PUBLIC_SUPABASE_URL } from '../settings/build';

export const notConfiguredMessage = 'Supabase is not configured';

export const isBackendConfigured = PUBLIC_SUPABASE_ANON_KEY !== '';

export const backendClient: SupabaseClient | null =
    isBackendConfigured && isBrowser
        ? createClient(PUBLIC_SUPABASE_URL, PUBLIC_SUPABASE_ANON_KEY, {
              auth: {
                  persistSession: true,
                  autoRefreshToken: true,
                  detectSessionInUrl: false,
                  flowType: 'pkce',
              },
          })
        : null;

/** The client, for every cloud operation; throws "Supabase is not configured" without one. */
export function requireBackend(): SupabaseClient {
    if (backendClient === null) throw new Error(notConfiguredMessage);
    return backendClient;
}

/** The signed-in session, or null; only the session flow of this module sets it. */
export const session: Readable<Session | null> = readable(null);

/** True once the first session query has answered; true from the start when there is no backend. */
export const sessionReady: Readable<boolean> = readable(!isBackendConfigured);
