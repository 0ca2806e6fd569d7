// Shared set-up of the backend tests: one real backend per test file, and signed-in clients of the pinned
// client library with the options the document uses.
import { createClient } from '@supabase/supabase-js';
import { startBackend } from '../server/app.js';

export const SITE = 'http://localhost:5173';

export { startBackend };

function memoryStorage() {
    const items = new Map();
    return {
        getItem: (key) => items.get(key) ?? null,
        setItem: (key, value) => void items.set(key, value),
        removeItem: (key) => void items.delete(key),
    };
}

export function newClient(backend, key = backend.anonKey) {
    return createClient(backend.url, key, {
        // Node 20 has no WebSocket; the cloud features use no realtime channel.
        realtime: { transport: class NoRealtime {} },
        auth: {
            persistSession: true,
            autoRefreshToken: false,
            detectSessionInUrl: false,
            flowType: 'pkce',
            storage: memoryStorage(),
        },
    });
}

/** The last mail sent to the address. */
export function lastMail(backend, email) {
    const mail = backend.outbox.findLast((m) => m.to === email);
    if (!mail) throw new Error(`no mail to ${email}`);
    return mail;
}

/** Opens a mail's link as the mail reader would and gives where it leads. */
export async function followLink(link) {
    const answer = await fetch(link, { redirect: 'manual' });
    return new URL(answer.headers.get('location'));
}

/** A confirmed account, signed in through the client library. */
export async function signedIn(backend, email, fullName = email.split('@')[0]) {
    const client = newClient(backend);
    const password = `pw-${email}`;
    const signUp = await client.auth.signUp({
        email,
        password,
        options: { emailRedirectTo: SITE, data: { full_name: fullName } },
    });
    if (signUp.error) throw signUp.error;
    await followLink(lastMail(backend, email).link);
    const { data, error } = await client.auth.signInWithPassword({ email, password });
    if (error) throw error;
    client.user = data.user;
    return client;
}

export async function gpxBlob(name = 'route') {
    return new Blob(
        [`<?xml version="1.0"?><gpx version="1.1" creator="test"><metadata><name>${name}</name></metadata></gpx>`],
        { type: 'application/gpx+xml' },
    );
}

export const DESKTOP_RETURN = 'app.tramvale://auth';

/** A Google sign-in started by the client on the desktop, finished as `email` on the stand-in provider page. */
export async function googleCode(backend, client, email, name) {
    const started = await client.auth.signInWithOAuth({
        provider: 'google',
        options: { redirectTo: DESKTOP_RETURN, skipBrowserRedirect: true },
    });
    if (started.error) throw started.error;
    const page = await followLink(started.data.url);
    const form = new URLSearchParams({ state: page.searchParams.get('state'), email, ...(name ? { name } : {}) });
    const answer = await fetch(`${backend.url}/auth/v1/google`, { method: 'POST', body: form, redirect: 'manual' });
    return new URL(answer.headers.get('location'));
}
