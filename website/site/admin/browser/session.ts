// Stands in for the account module's session flow in the dashboard's test page: the session of the real
// client, taken from the sign-in's return address when it carries a code.
import type { Session } from '@supabase/supabase-js';
import { readable, writable } from 'svelte/store';
import { backendClient } from '../../../cloud/backend';

export { backendClient, isBackendConfigured, requireBackend } from '../../../cloud/backend';

const client = backendClient!;
const ready = writable(false);
export const sessionReady = { subscribe: ready.subscribe };

export const session = readable<Session | null>(null, (set) => {
    const { data } = client.auth.onAuthStateChange((_, current) => set(current));
    void (async () => {
        const code = new URL(location.href).searchParams.get('code');
        if (code) {
            await client.auth.exchangeCodeForSession(code);
            history.replaceState(null, '', location.pathname);
        }
        set((await client.auth.getSession()).data.session);
        ready.set(true);
    })();
    return () => data.subscription.unsubscribe();
});
