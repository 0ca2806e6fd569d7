// The sign-in state over the backend library's own session: the start-up query, the authentication events,
// the invitations a fresh session accepts, and sign-in codes exchanged once (again once back online).
import {
    isAuthRetryableFetchError,
    type AuthChangeEvent,
    type Session,
    type SupabaseClient,
} from '@supabase/supabase-js';
import type { KeptVerifier } from './stored-session';

export interface SessionTarget {
    set(session: Session | null): void;
    ready(): void;
}

export interface SessionFlowOptions {
    /** The browser's online flag. */
    online(): boolean;
    /** The library's stored record, for a start without a connection. */
    readStored(): Session | null;
    /** Every authentication event, after the session has been set. */
    onEvent?(event: AuthChangeEvent, session: Session | null): void;
}

/** Turns pending invitations for the user's address into memberships; a failure changes nothing. */
function acceptInvitations(client: SupabaseClient): void {
    // Deferred: the library is still inside its session lock while it reports the event.
    setTimeout(() => void client.rpc('accept_invitations').then(undefined, () => undefined));
}

export function startSessionFlow(client: SupabaseClient, target: SessionTarget, options: SessionFlowOptions): void {
    client.auth.onAuthStateChange((event, current) => {
        // The start-up query below answers for the initial session, so a copy kept for offline use is not
        // dropped by the library's report of the same start.
        if (event !== 'INITIAL_SESSION') target.set(current);
        options.onEvent?.(event, current);
        if ((event === 'SIGNED_IN' || event === 'INITIAL_SESSION') && current) acceptInvitations(client);
    });
    void client.auth
        .getSession()
        .then(
            ({ data }) => data.session,
            () => null,
        )
        .then((found) => {
            target.set(found ?? (options.online() ? null : options.readStored()));
            target.ready();
        });
}

export interface CodeExchangeOptions {
    /** The browser's online flag. */
    online(): boolean;
    /** Runs `retry` once, when the browser is back online. */
    whenOnline(retry: () => void): void;
    /** The PKCE verifier the library keeps for a sign-in begun here: read before an exchange, put back after. */
    verifier: { read(): KeptVerifier | null; restore(kept: KeptVerifier): void };
    /** Tells the user that this sign-in cannot be finished and is to be started again. */
    failed(): void;
}

/**
 * Exchanges each sign-in code once, however often it arrives (at start and again by event). A good exchange
 * raises "SIGNED_IN". Without a connection the exchange waits until the browser is back online; one that
 * loses the connection on its way is tried again then (the library drops the verifier after any failed
 * exchange, so it is put back first). Any other failure tells the user to start the sign-in again.
 */
export function codeExchanger(client: SupabaseClient, options: CodeExchangeOptions): (code: string) => Promise<void> {
    const seen = new Set<string>();
    const attempt = async (code: string): Promise<void> => {
        if (!options.online()) return options.whenOnline(() => void attempt(code));
        const verifier = options.verifier.read();
        const { error } = await client.auth
            .exchangeCodeForSession(code)
            .catch((thrown: unknown) => ({ error: thrown }));
        if (!error) return;
        if (isAuthRetryableFetchError(error) && verifier && !options.online()) {
            options.verifier.restore(verifier);
            return options.whenOnline(() => void attempt(code));
        }
        options.failed();
    };
    return async (code) => {
        if (seen.has(code)) return;
        seen.add(code);
        await attempt(code);
    };
}

/** Keeps the interface-language choice in the account's user data, where other machines read it. */
export function accountLanguageUpdate(client: () => SupabaseClient): (language: string, at: number) => Promise<void> {
    return async (language, at) => {
        const { error } = await client().auth.updateUser({ data: { language, language_at: at } });
        if (error) throw new Error(error.message);
    };
}
