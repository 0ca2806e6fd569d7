// The sign-in state as stores, apart from the client library: the editor's frame reads them at first
// paint, while the account module that fills them (backend.ts) loads after the page has shown.
import type { Session } from '@supabase/supabase-js';
import { writable, type Readable } from 'svelte/store';
import { isBackendConfigured } from './configured';

const sessionStore = writable<Session | null>(null);
const readyStore = writable<boolean>(!isBackendConfigured);

/** The signed-in session, or null; only the account module's session flow sets it. */
export const session: Readable<Session | null> = { subscribe: sessionStore.subscribe };

/** True once the first session query has answered; true from the start when there is no backend. */
export const sessionReady: Readable<boolean> = { subscribe: readyStore.subscribe };

/** The account module's hold on the two stores. */
export const sessionWriters = {
    set: (value: Session | null) => sessionStore.set(value),
    ready: () => readyStore.set(true),
};
