import type { AuthChangeEvent, Session, SupabaseClient } from '@supabase/supabase-js';
import { afterAll, afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import type { HostBridge, HostEvent } from '../desktop/host';
import { makeAuthActions, type AuthEnvironment } from './auth-actions';
import { authCodeFromDeepLink, listenForAuthDeepLinks } from './deep-links';
import { getCachedJSON, putCachedJSON } from './offline-data';
import { accountLanguageUpdate, codeExchanger, startSessionFlow } from './session-flow';
import { getSessionLanguage, storeLanguagePreference } from '../shell/languagePreference';
import { provideSession } from '../shell/ports/session';
import { writable } from 'svelte/store';
import { readStoredSession } from './stored-session';
import {
    followLink,
    googleCode,
    lastMail,
    MemoryStorage,
    newClient,
    NoWebSocket,
    signedIn,
    startBackend,
    storedSession,
    type LocalBackend,
} from './test/local-backend';
import { MemoryCacheStorage } from './test/memory-caches';

/** The page address a browser sign-in returns to. */
const target = 'http://localhost:5173/app';

let backend: LocalBackend;
beforeAll(async () => {
    vi.stubGlobal('WebSocket', NoWebSocket);
    backend = await startBackend({ redirectUrls: [target] });
});
afterAll(async () => {
    await backend?.stop();
    vi.unstubAllGlobals();
});

/** The stores of the session flow, and every event it reported. */
function flowOf(client: SupabaseClient, options: { online?: boolean; stored?: Session | null } = {}) {
    const state = { session: null as Session | null, ready: false, events: [] as AuthChangeEvent[] };
    startSessionFlow(
        client,
        { set: (value) => (state.session = value), ready: () => (state.ready = true) },
        {
            online: () => options.online ?? true,
            readStored: () => options.stored ?? null,
            onEvent: (event) => state.events.push(event),
        },
    );
    return state;
}

/** An address on this machine where nothing listens. */
async function closedAddress(): Promise<string> {
    const { createServer } = await import('node:net');
    const server = createServer();
    await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
    const { port } = server.address() as { port: number };
    await new Promise((resolve) => server.close(resolve));
    return `http://127.0.0.1:${port}`;
}

async function until(test: () => boolean, what: string): Promise<void> {
    for (let i = 0; i < 200 && !test(); i++) await new Promise((r) => setTimeout(r, 25));
    if (!test()) throw new Error(`waited in vain for ${what}`);
}

/** Counts the calls of `accept_invitations` a client makes. */
function countInvitationCalls(client: SupabaseClient): () => number {
    const rpc = vi.spyOn(client, 'rpc');
    return () => rpc.mock.calls.filter(([name]) => name === 'accept_invitations').length;
}

describe('start-up', () => {
    it('signed out online: no session, then ready', async () => {
        const state = flowOf(newClient(backend));
        await until(() => state.ready, 'the session query');
        expect(state.session).toBeNull();
    });

    it('offline, shows the stored record of a session the library cannot confirm', async () => {
        const owner = await signedIn(backend, 'offline@example.org');
        const { data } = await owner.auth.getSession();
        const storage = new MemoryStorage();
        storedSession(storage, data.session!);
        const stored = readStoredSession(storage);
        expect(stored?.user.id).toBe(owner.user.id);

        const offline = flowOf(newClient(backend), { online: false, stored });
        await until(() => offline.ready, 'the session query');
        expect(offline.session?.user.id).toBe(owner.user.id);

        const online = flowOf(newClient(backend), { online: true, stored });
        await until(() => online.ready, 'the session query');
        expect(online.session).toBeNull();
    });

    it.each([
        ['no record', null],
        ['damaged JSON', '{"user":'],
        ['a record without user id', JSON.stringify({ access_token: 'x', user: {} })],
        ['a user id that is not text', JSON.stringify({ user: { id: 7 } })],
        ['null', 'null'],
    ])('a stored value counts as no session: %s', (_, value) => {
        const storage = new MemoryStorage();
        if (value !== null) storage.setItem('sb-127-auth-token', value);
        storage.setItem('sb-127-auth-token-code-verifier', '"v"');
        expect(readStoredSession(storage)).toBeNull();
    });
});

describe('desktop sign-in return', () => {
    it.each([
        ['app.tramvale://auth?code=abc', 'abc'],
        ['app.tramvale://auth/?code=abc', 'abc'],
        ['APP.TRAMVALE://auth?code=abc', 'abc'],
        ['app.tramvale://auth', null],
        ['app.tramvale://auth?code=', null],
        ['app.tramvale://other?code=abc', null],
        ['app.tramvale://auth.evil.example?code=abc', null],
        ['app.tramvale://auth/callback?code=abc', null],
        ['app.tramvale://authx?code=abc', null],
        ['app.tramvalex://auth?code=abc', null],
        ['https://auth?code=abc', null],
        ['app.tramvale:auth?code=abc', null],
        ['not an address', null],
    ])('%s gives code %s', (address, code) => {
        expect(authCodeFromDeepLink(address)).toBe(code);
    });

    /** A stand-in for the host's bridge: the start-up address, and events sent later. */
    function hostWith(current: unknown) {
        let deliver: ((event: HostEvent<unknown>) => void) | undefined;
        const host: HostBridge = {
            invoke: vi.fn(async (command: string) => {
                if (command !== 'plugin:deep-link|get_current') throw new Error(`unexpected ${command}`);
                if (current instanceof Error) throw current;
                return current;
            }) as HostBridge['invoke'],
            listen: vi.fn(async (event: string, handler: (event: HostEvent<unknown>) => void) => {
                expect(event).toBe('deep-link://new-url');
                deliver = handler;
                return async () => {};
            }) as HostBridge['listen'],
        };
        const send = (addresses: string[]) => deliver!({ event: 'deep-link://new-url', id: 1, payload: addresses });
        return { host, send };
    }

    it('exchanges a code that arrives at start and again by event once, and the session follows', async () => {
        const client = newClient(backend);
        const state = flowOf(client);
        await until(() => state.ready, 'the session query');
        const address = (await googleCode(backend, client, 'google@example.org')).href;
        const exchange = vi.spyOn(client.auth, 'exchangeCodeForSession');
        const { host, send } = hostWith([address]);

        const exchanger = exchangerOf(client);
        await listenForAuthDeepLinks(host, (code) => void exchanger.exchange(code));
        await until(() => state.session !== null, 'the signed-in session');
        send([address]);
        send(['app.tramvale://other?code=zzz', 'https://example.org/?code=zzz']);
        await new Promise((r) => setTimeout(r, 100));
        expect(exchange).toHaveBeenCalledTimes(1);
        expect(state.session?.user.email).toBe('google@example.org');
        expect(state.events).toContain('SIGNED_IN');
    });

    it('listens before asking for the start-up address; a failing ask counts as none', async () => {
        const { host, send } = hostWith(new Error('no deep link'));
        const exchange = vi.fn();
        await listenForAuthDeepLinks(host, exchange);
        expect(vi.mocked(host.listen).mock.invocationCallOrder[0]).toBeLessThan(
            vi.mocked(host.invoke).mock.invocationCallOrder[0],
        );
        expect(exchange).not.toHaveBeenCalled();
        send(['app.tramvale://auth?code=later']);
        expect(exchange).toHaveBeenCalledWith('later');
    });
});

/** The exchanger as the program wires it, over the client's own storage; `net` stands for the browser's connection. */
function exchangerOf(client: SupabaseClient) {
    const storage = (client.auth as unknown as { storage: Pick<Storage, 'getItem' | 'setItem'> }).storage;
    const verifierKey = 'sb-127-auth-token-code-verifier';
    const net = {
        online: true,
        waiting: [] as (() => void)[],
        failed: 0,
        backOnline() {
            net.online = true;
            for (const retry of net.waiting.splice(0)) retry();
        },
    };
    const exchange = codeExchanger(client, {
        online: () => net.online,
        whenOnline: (retry) => net.waiting.push(retry),
        verifier: {
            read: () => {
                const value = storage.getItem(verifierKey);
                return value === null ? null : { key: verifierKey, value };
            },
            restore: (kept) => storage.setItem(kept.key, kept.value),
        },
        failed: () => net.failed++,
    });
    return { exchange, net };
}

describe('a sign-in code whose exchange cannot be made', () => {
    /** A client whose requests go through `fetch`, replaceable at any time; a code from a Google sign-in. */
    async function returning(email: string) {
        const realFetch = globalThis.fetch;
        const through = { fetch: realFetch };
        vi.stubGlobal('fetch', (...args: Parameters<typeof fetch>) => through.fetch(...args));
        const client = newClient(backend);
        const state = flowOf(client);
        await until(() => state.ready, 'the session query');
        const code = new URL((await googleCode(backend, client, email)).href).searchParams.get('code')!;
        const exchanges = vi.spyOn(client.auth, 'exchangeCodeForSession');
        return { client, state, code, exchanges, through, realFetch, ...exchangerOf(client) };
    }

    it('waits while offline and is exchanged once back online', async () => {
        const { state, code, exchanges, exchange, net } = await returning('later@example.org');
        net.online = false;
        await exchange(code);
        expect(exchanges).not.toHaveBeenCalled();
        net.backOnline();
        await until(() => state.session !== null, 'the signed-in session');
        expect(state.session?.user.email).toBe('later@example.org');
        expect([exchanges.mock.calls.length, net.failed]).toEqual([1, 0]);
    });

    it('loses the connection on its way: tried again, with its verifier, once back online', async () => {
        const { state, code, exchanges, exchange, net, through, realFetch } = await returning('lost@example.org');
        through.fetch = async (input, init) => {
            if (!String(input).includes('grant_type=pkce')) return realFetch(input, init);
            net.online = false;
            throw new TypeError('fetch failed');
        };
        await exchange(code);
        expect([state.session, net.waiting.length, net.failed]).toEqual([null, 1, 0]);
        through.fetch = realFetch;
        net.backOnline();
        await until(() => state.session !== null, 'the signed-in session');
        expect(state.session?.user.email).toBe('lost@example.org');
        expect(exchanges).toHaveBeenCalledTimes(2);
    });

    it.each([
        ['a code the backend does not know', false],
        ['the backend out of reach while online', true],
    ])('%s: tells the user to start again, once', async (_, unreachable) => {
        const { state, code, exchange, net, through, realFetch } = await returning(`again-${unreachable}@example.org`);
        if (unreachable) {
            through.fetch = async (input, init) => {
                if (String(input).includes('grant_type=pkce')) throw new TypeError('fetch failed');
                return realFetch(input, init);
            };
        }
        await exchange(unreachable ? code : `${code}-unknown`);
        await exchange(unreachable ? code : `${code}-unknown`);
        expect([state.session, net.waiting.length, net.failed]).toEqual([null, 0, 1]);
    });
});

describe('invitations', () => {
    it('a sign-in with the invited address joins the project; each session event asks once', async () => {
        const owner = await signedIn(backend, 'inviter@example.org');
        const project = await owner.from('projects').insert({ name: 'Pyrenees' }).select('id').single();
        await owner
            .from('project_invitations')
            .insert({ project_id: project.data!.id, email: 'invitee@example.org', role: 'viewer' });
        const invitee = await signedIn(backend, 'invitee@example.org');
        await invitee.auth.signOut();

        const client = newClient(backend);
        const calls = countInvitationCalls(client);
        const state = flowOf(client);
        await until(() => state.ready, 'the session query');
        expect(calls()).toBe(0);
        await client.auth.signInWithPassword({ email: 'invitee@example.org', password: 'pw-invitee@example.org' });
        await until(() => calls() === 1, 'the invitation call');
        const member = async () =>
            (await client.from('project_members').select('role').eq('project_id', project.data!.id)).data;
        for (let i = 0; i < 40 && (await member())?.length !== 2; i++) await new Promise((r) => setTimeout(r, 25));
        expect(await member()).toContainEqual({ role: 'viewer' });

        // The next start of the signed-in program (its stored session) asks again, once.
        const { data } = await client.auth.getSession();
        const restarted = newClient(backend);
        await restarted.auth.setSession(data.session!);
        const restartCalls = countInvitationCalls(restarted);
        const restartedState = flowOf(restarted);
        await until(() => restartedState.ready, 'the session query');
        await until(() => restartCalls() === 1, 'the invitation call at start');
        await new Promise((r) => setTimeout(r, 100));
        expect(restartCalls()).toBe(1);
        expect(restartedState.events).toEqual(['INITIAL_SESSION']);
    });
});

describe('sign-in operations', () => {
    const environment = (outside: boolean, openOutside = vi.fn(async () => {})): AuthEnvironment => ({
        redirectTarget: () => target,
        signsInOutside: () => outside,
        outsideReturn: 'app.tramvale://auth',
        openOutside,
    });

    it('sign-up sends the name only when given, and its mail returns to the redirect target', async () => {
        const actions = makeAuthActions(() => newClient(backend), environment(false));
        const named = await actions.signUp('named@example.org', 'password-1', 'Núria Puig');
        expect(named.error).toBeNull();
        expect(named.data.user?.user_metadata).toEqual({ full_name: 'Núria Puig' });
        const anonymous = await actions.signUp('unnamed@example.org', 'password-1', '');
        expect(anonymous.data.user?.user_metadata).toEqual({});
        const link = new URL(lastMail(backend, 'named@example.org').link);
        expect(link.searchParams.get('redirect_to')).toBe(target);
        const landing = await followLink(link.href);
        expect(landing.origin + landing.pathname).toBe(target);
        expect(landing.searchParams.get('code')).toBeTruthy();
    });

    it('password sign-in, one-time link and reset pass the backend answer on as it is', async () => {
        await signedIn(backend, 'actions@example.org');
        const actions = makeAuthActions(() => newClient(backend), environment(false));
        const wrong = await actions.signInWithPassword('actions@example.org', 'not-the-password');
        expect(wrong.error?.message).toMatch(/invalid/i);
        const right = await actions.signInWithPassword('actions@example.org', 'pw-actions@example.org');
        expect(right.data.session?.user.email).toBe('actions@example.org');

        const before = backend.outbox.length;
        expect((await actions.sendMagicLink('actions@example.org')).error).toBeNull();
        expect((await actions.resetPassword('actions@example.org')).error).toBeNull();
        const mails = backend.outbox.slice(before);
        expect(mails.map((m) => m.type)).toEqual(['magiclink', 'recovery']);
        for (const mail of mails) expect(new URL(mail.link).searchParams.get('redirect_to')).toBe(target);
    });

    it('Google: outside the page on the desktop with the deep-link return, inside the page elsewhere', async () => {
        const open = vi.fn(async () => {});
        const desktop = await makeAuthActions(() => newClient(backend), environment(true, open)).signInWithGoogle();
        expect(desktop.error).toBeNull();
        expect(open).toHaveBeenCalledWith(desktop.data.url);
        expect(new URL(desktop.data.url!).searchParams.get('redirect_to')).toBe('app.tramvale://auth');

        const pageOpen = vi.fn(async () => {});
        const page = await makeAuthActions(() => newClient(backend), environment(false, pageOpen)).signInWithGoogle();
        expect(pageOpen).not.toHaveBeenCalled();
        expect(new URL(page.data.url!).searchParams.get('redirect_to')).toBe(target);
    });

    it('without a client every operation fails with the same message', async () => {
        const actions = makeAuthActions(() => {
            throw new Error('Supabase is not configured');
        }, environment(false));
        for (const call of [
            () => actions.signInWithGoogle(),
            () => actions.signInWithPassword('a@b.c', 'password'),
            () => actions.signUp('a@b.c', 'password'),
            () => actions.sendMagicLink('a@b.c'),
            () => actions.resetPassword('a@b.c'),
            () => actions.signOut(),
        ]) {
            await expect(call()).rejects.toThrow('Supabase is not configured');
        }
    });
});

describe('sign-out', () => {
    afterEach(() => vi.unstubAllGlobals());

    it('online: the backend ends the session and the offline copies go', async () => {
        vi.stubGlobal('caches', new MemoryCacheStorage());
        vi.stubGlobal('WebSocket', NoWebSocket);
        const client = await signedIn(backend, 'leaver@example.org');
        await putCachedJSON('projects:' + client.user.id, [{ id: 'p' }]);
        const result = await makeAuthActions(() => client, {} as AuthEnvironment).signOut();
        expect(result).toEqual({ error: null, local: false });
        expect((await client.auth.getSession()).data.session).toBeNull();
        expect(await getCachedJSON('projects:' + client.user.id)).toBeUndefined();
    });

    it('out of reach: the session still goes from this machine, and the result says so', async () => {
        vi.stubGlobal('caches', new MemoryCacheStorage());
        vi.stubGlobal('WebSocket', NoWebSocket);
        const online = await signedIn(backend, 'unreachable@example.org');
        const { data } = await online.auth.getSession();
        const storage = new MemoryStorage();
        storedSession(storage, data.session!);
        const { createClient } = await import('@supabase/supabase-js');
        // The same stored session, with the backend's port closed.
        const client = createClient(await closedAddress(), backend.anonKey, {
            auth: {
                persistSession: true,
                autoRefreshToken: false,
                detectSessionInUrl: false,
                flowType: 'pkce',
                storage,
            },
        });
        const events: AuthChangeEvent[] = [];
        client.auth.onAuthStateChange((event) => events.push(event));
        await putCachedJSON('gpx:p/r.gpx', '<gpx/>');

        const result = await makeAuthActions(() => client, {} as AuthEnvironment).signOut();
        expect(result.local).toBe(true);
        expect(result.error?.message).toBeTruthy();
        expect(readStoredSession(storage)).toBeNull();
        expect(events).toContain('SIGNED_OUT');
        expect(await getCachedJSON('gpx:p/r.gpx')).toBeUndefined();
    });
});

describe('the language choice kept in the account', () => {
    it('is written to the user data and wins on another machine where it is newer', async () => {
        const client = await signedIn(backend, 'polyglot@example.org');
        provideSession(
            writable(null),
            accountLanguageUpdate(() => client),
        );
        const here = new MemoryStorage();
        const { data } = await client.auth.getSession();
        storeLanguagePreference('ca', data.session, here, 1_000);
        for (let i = 0; i < 40; i++) {
            const { data: user } = await client.auth.getUser();
            if (user.user?.user_metadata.language === 'ca') break;
            await new Promise((r) => setTimeout(r, 25));
        }
        const { data: user } = await client.auth.getUser();
        expect(user.user?.user_metadata).toMatchObject({ language: 'ca', language_at: 1_000 });

        const elsewhere = new MemoryStorage();
        elsewhere.setItem('tramvale-language', JSON.stringify({ lang: 'es', at: 500 }));
        const { data: fresh } = await client.auth.refreshSession();
        expect(getSessionLanguage(fresh.session!, elsewhere, 2_000)).toBe('ca');
        expect(JSON.parse(elsewhere.getItem('tramvale-language')!)).toMatchObject({ lang: 'ca' });
    });
});
