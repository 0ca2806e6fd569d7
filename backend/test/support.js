// Shared set-up of the backend tests: one real backend per test file, and signed-in clients of the pinned
// client library with the options the document uses.
import { createClient } from '@supabase/supabase-js';
import { startBackend } from '../server/app.js';
import { makeClusterTemplate, TEMPLATE_VARIABLE } from '../server/cluster.js';

/** @typedef {import('../server/app.js').LocalBackend} LocalBackend */
/** @typedef {import('../server/app.js').FunctionHandler} FunctionHandler */
/** @typedef {import('../server/app.js').Mail} Mail */
/** @typedef {import('@supabase/supabase-js').SupabaseClient} SupabaseClient */
/** @typedef {import('@supabase/realtime-js').WebSocketLikeConstructor} WebSocketLikeConstructor */
/** @typedef {SupabaseClient & { user: import('@supabase/supabase-js').User }} SignedInClient */

export const SITE = 'http://localhost:5173';

export { startBackend, makeClusterTemplate, TEMPLATE_VARIABLE };

function memoryStorage() {
    /** @type {Map<string, string>} */
    const items = new Map();
    return {
        getItem: (/** @type {string} */ key) => items.get(key) ?? null,
        setItem: (/** @type {string} */ key, /** @type {string} */ value) => void items.set(key, value),
        removeItem: (/** @type {string} */ key) => void items.delete(key),
    };
}

/** @param {LocalBackend} backend */
export function newClient(backend, key = backend.anonKey) {
    return createClient(backend.url, key, {
        // Node 20 has no WebSocket; the cloud features use no realtime channel, so this one is never made.
        realtime: { transport: /** @type {WebSocketLikeConstructor} */ (/** @type {unknown} */ (class NoRealtime {})) },
        auth: {
            persistSession: true,
            autoRefreshToken: false,
            detectSessionInUrl: false,
            flowType: 'pkce',
            storage: memoryStorage(),
        },
    });
}

/** The last mail sent to the address. @param {LocalBackend} backend @param {string} email */
export function lastMail(backend, email) {
    const mail = backend.outbox.findLast((m) => m.to === email);
    if (!mail) throw new Error(`no mail to ${email}`);
    return mail;
}

/** Opens a mail's link as the mail reader would and gives where it leads. @param {string} link */
export async function followLink(link) {
    const answer = await fetch(link, { redirect: 'manual' });
    return new URL(answer.headers.get('location') ?? '');
}

/** The one-time code a redirect sign-in came back with. @param {URL} address */
export function codeOf(address) {
    const code = address.searchParams.get('code');
    if (!code) throw new Error(`no code in ${address}`);
    return code;
}

/**
 * A confirmed account, signed in through the client library.
 * @param {LocalBackend} backend @param {string} email
 * @returns {Promise<SignedInClient>}
 */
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
    return Object.assign(client, { user: data.user });
}

/**
 * An answer of the client library; the clients are made without table types, so its rows are untyped.
 * @typedef {{ data: any, error: { message: string, code?: string } | null }} Answer
 */

/**
 * The data of a client library answer, or its error thrown. The clients are made without table types, so
 * rows come back untyped.
 * @template T
 * @param {PromiseLike<{ data: T, error: { message: string } | null }>} query
 * @returns {Promise<NonNullable<T>>}
 */
export async function data(query) {
    const answer = await query;
    if (answer.error) throw new Error(answer.error.message);
    return /** @type {NonNullable<T>} */ (answer.data);
}

export async function gpxBlob(name = 'route') {
    return new Blob(
        [`<?xml version="1.0"?><gpx version="1.1" creator="test"><metadata><name>${name}</name></metadata></gpx>`],
        { type: 'application/gpx+xml' },
    );
}

export const DESKTOP_RETURN = 'app.tramvale://auth';

/**
 * A Google sign-in started by the client on the desktop, finished as `email` on the stand-in provider page.
 * @param {LocalBackend} backend @param {SupabaseClient} client @param {string} email @param {string} [name]
 */
export async function googleCode(backend, client, email, name) {
    const started = await client.auth.signInWithOAuth({
        provider: 'google',
        options: { redirectTo: DESKTOP_RETURN, skipBrowserRedirect: true },
    });
    if (started.error) throw started.error;
    const page = await followLink(started.data.url);
    const form = new URLSearchParams({ state: page.searchParams.get('state') ?? '', email, ...(name ? { name } : {}) });
    const answer = await fetch(`${backend.url}/auth/v1/google`, { method: 'POST', body: form, redirect: 'manual' });
    return new URL(answer.headers.get('location') ?? '');
}
