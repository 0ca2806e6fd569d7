// The six sign-in operations. Each hands back the library's {data, error} without reading it, except
// sign-out, which also says whether only this machine forgot the session.
import type { SupabaseClient } from '@supabase/supabase-js';
import { clearOfflineData } from './offline-data';

export interface AuthEnvironment {
    /** Where redirect sign-ins and e-mailed links return. */
    redirectTarget(): string;
    /** The desktop host or a native run time: the provider's page opens outside the document. */
    signsInOutside(): boolean;
    /** The deep-link return address used when signing in outside. */
    outsideReturn: string;
    openOutside(url: string): Promise<void>;
}

export interface SignOutResult {
    error: { message: string } | null;
    /** The backend could not be told: the session is gone from this machine only. */
    local: boolean;
}

/** Forgets the session on this machine without the backend's answer; the library then reports "SIGNED_OUT". */
async function forgetSessionLocally(client: SupabaseClient): Promise<void> {
    await (client.auth as unknown as { _removeSession(): Promise<void> })._removeSession();
}

export function makeAuthActions(client: () => SupabaseClient, env: AuthEnvironment) {
    return {
        async signInWithGoogle() {
            if (!env.signsInOutside()) {
                return client().auth.signInWithOAuth({
                    provider: 'google',
                    options: { redirectTo: env.redirectTarget() },
                });
            }
            const result = await client().auth.signInWithOAuth({
                provider: 'google',
                options: { redirectTo: env.outsideReturn, skipBrowserRedirect: true },
            });
            if (!result.error && result.data.url) await env.openOutside(result.data.url);
            return result;
        },
        async signInWithPassword(email: string, password: string) {
            return client().auth.signInWithPassword({ email, password });
        },
        async signUp(email: string, password: string, fullName?: string) {
            const data = fullName ? { full_name: fullName } : {};
            return client().auth.signUp({ email, password, options: { emailRedirectTo: env.redirectTarget(), data } });
        },
        async sendMagicLink(email: string) {
            return client().auth.signInWithOtp({ email, options: { emailRedirectTo: env.redirectTarget() } });
        },
        async resetPassword(email: string) {
            return client().auth.resetPasswordForEmail(email, { redirectTo: env.redirectTarget() });
        },
        /** Signs out; the local session and the offline copies of cloud data go even when the backend is out of reach. */
        async signOut(): Promise<SignOutResult> {
            const backend = client();
            const { error } = await backend.auth.signOut();
            if (error) await forgetSessionLocally(backend);
            await clearOfflineData().catch((cause) => console.error('clearing the offline data', cause));
            return { error: error ? { message: error.message } : null, local: error !== null };
        },
    };
}

export type AuthActions = ReturnType<typeof makeAuthActions>;
