// A page of its own origin that loads the account module as the site does, for a sign-in that leaves
// the page and comes back with its code.
import { get } from 'svelte/store';
import { authActions, session, sessionReady } from '../../backend';

Object.assign(window, {
    loaded: performance.now(),
    bed: {
        sendMagicLink: async (email: string) => (await authActions.sendMagicLink(email)).error?.message ?? null,
        state: () => ({ ready: get(sessionReady), email: get(session)?.user.email ?? null }),
    },
});
