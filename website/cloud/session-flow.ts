// The sign-in state over the backend library's own session: the start-up query, the authentication events,
// the invitations a fresh session accepts, and sign-in codes exchanged once.
import type { AuthChangeEvent, Session, SupabaseClient } from '@supabase/supabase-js';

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
    client.auth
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

/**
 * Exchanges each sign-in code once, however often it arrives (at start and again by event). The result is
 * not examined: a good exchange raises "SIGNED_IN", a failed one leaves the state as it was.
 */
export function codeExchanger(client: SupabaseClient): (code: string) => Promise<void> {
    const seen = new Set<string>();
    return async (code) => {
        if (seen.has(code)) return;
        seen.add(code);
        await client.auth.exchangeCodeForSession(code).then(undefined, () => undefined);
    };
}

/** Keeps the interface-language choice in the account's user data, where other machines read it. */
export function accountLanguageUpdate(client: () => SupabaseClient): (language: string, at: number) => Promise<void> {
    return async (language, at) => {
        const { error } = await client().auth.updateUser({ data: { language, language_at: at } });
        if (error) throw new Error(error.message);
    };
}
