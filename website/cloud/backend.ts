// The document's one connection to the backend. Without a publishable key there is no client and every
// cloud call fails with the same message, so the features that need it can say so. The start-up work
// (session query, authentication events, sign-in returns) runs once, when this module is first loaded.
import { createClient, type SupabaseClient } from '@supabase/supabase-js';
import {
    authRedirectUrl,
    desktopDeepLinksEnabled,
    isBrowser,
    isDesktop,
    isNativePlatform,
    PUBLIC_SUPABASE_ANON_KEY,
    PUBLIC_SUPABASE_URL,
} from '../settings/build';
import { hostBridge } from '../desktop/host';
import { openWithSystem } from '../desktop/links';
import { provideSession } from '../shell/ports/session';
import { reportAuthStateChange } from '../shell/ports/auth';
import { isBackendConfigured } from './configured';
import { session, sessionReady, sessionWriters } from './session-state';
import { accountLanguageUpdate, codeExchanger, startSessionFlow } from './session-flow';
import { listenForAuthDeepLinks, pageReturnCode, withoutReturnCode } from './deep-links';
import { hasPendingVerifier, pendingVerifier, readStoredSession, restoreVerifier } from './stored-session';
import { toast } from '../shell/ports/toast';
import { cloudMessage } from './messages';
import { makeAuthActions } from './auth-actions';

export { isBackendConfigured, readStoredSession, session, sessionReady };
export { authRedirectUrl };
export type { SignOutResult, AuthActions } from './auth-actions';

export const notConfiguredMessage = 'Supabase is not configured';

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

const signsInOutside = (): boolean => isDesktop() || isNativePlatform();

/** Where redirect sign-ins return: the deep link in the host, else this page without query or fragment. */
export function authRedirectTarget(): string {
    return signsInOutside() ? authRedirectUrl : location.origin + location.pathname;
}

export const authActions = makeAuthActions(requireBackend, {
    redirectTarget: authRedirectTarget,
    signsInOutside,
    outsideReturn: authRedirectUrl,
    openOutside: openWithSystem,
});

if (backendClient) {
    const client = backendClient;
    startSessionFlow(client, sessionWriters, {
        online: () => navigator.onLine !== false,
        readStored: () => readStoredSession(),
        onEvent: (event, current) => reportAuthStateChange(event, current),
    });
    const exchange = codeExchanger(client, {
        online: () => navigator.onLine !== false,
        whenOnline: (retry) => window.addEventListener('online', retry, { once: true }),
        verifier: { read: () => pendingVerifier(), restore: (kept) => restoreVerifier(kept) },
        failed: () => toast.error(cloudMessage('auth.start_again')),
    });
    const host = hostBridge();
    if (desktopDeepLinksEnabled && isDesktop() && host) {
        void listenForAuthDeepLinks(host, (code) => void exchange(code));
    } else if (!signsInOutside()) {
        // A redirect sign-in begun in this browser comes back to this page with its code.
        const address = new URL(location.href);
        const code = pageReturnCode(address);
        if (code && hasPendingVerifier()) {
            history.replaceState(history.state, '', withoutReturnCode(address));
            void exchange(code);
        }
    }
}

provideSession(session, accountLanguageUpdate(requireBackend));
