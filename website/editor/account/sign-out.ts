// Signing out says what happened: gone everywhere, gone from this machine only, or not at all.
import { failureText, loadAuthActions, type AuthLoader } from './auth-state.svelte';

export type SignOutNotice =
    | { kind: 'success'; key: 'auth.signed_out' }
    | { kind: 'warning'; key: 'auth.signed_out_local'; detail: string }
    | { kind: 'error'; detail: string };

/** Signs out; a backend out of reach still forgets the session here, a failure to start changes nothing. */
export async function signOut(load: AuthLoader = loadAuthActions): Promise<SignOutNotice> {
    try {
        const result = await (await load()).signOut();
        if (!result.error) return { kind: 'success', key: 'auth.signed_out' };
        return { kind: 'warning', key: 'auth.signed_out_local', detail: result.error.message };
    } catch (cause) {
        return { kind: 'error', detail: failureText(cause) };
    }
}
