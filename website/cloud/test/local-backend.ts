// The real local backend (PostgreSQL and the local server) for the cloud module's tests, through the
// backend's own test helpers, and what node lacks for the client library (a WebSocket, local storage).
import type { Session, SupabaseClient } from '@supabase/supabase-js';
// @ts-expect-error: the backend's test helpers are plain JavaScript.
import * as support from '../../../backend/test/support.js';

export interface Mail {
    to: string;
    type: 'signup' | 'magiclink' | 'recovery';
    link: string;
}

export interface LocalBackend {
    url: string;
    anonKey: string;
    serviceKey: string;
    outbox: Mail[];
    query(sql: string, params?: unknown[]): Promise<{ rows: Record<string, unknown>[] }>;
    stop(): Promise<void>;
}

type SignedInClient = SupabaseClient & { user: { id: string; email: string } };

export const startBackend: (options?: { redirectUrls?: string[] }) => Promise<LocalBackend> = support.startBackend;
/** A client with the document's options over memory storage. */
export const newClient: (backend: LocalBackend, key?: string) => SupabaseClient = support.newClient;
/** A confirmed account, signed in. */
export const signedIn: (backend: LocalBackend, email: string, fullName?: string) => Promise<SignedInClient> =
    support.signedIn;
export const lastMail: (backend: LocalBackend, email: string) => Mail = support.lastMail;
/** Opens a mail's link as a mail reader would; gives where it leads. */
export const followLink: (link: string) => Promise<URL> = support.followLink;
/** A Google sign-in begun for the desktop, finished on the stand-in provider page: the deep link it returns to. */
export const googleCode: (backend: LocalBackend, client: SupabaseClient, email: string) => Promise<URL> =
    support.googleCode;

/** Node 20 has no WebSocket; the client library wants one to exist, and the cloud features open none. */
export class NoWebSocket {}

/** Local storage over a map, as the page has it. */
export class MemoryStorage implements Storage {
    private items = new Map<string, string>();
    get length() {
        return this.items.size;
    }
    key(index: number) {
        return [...this.items.keys()][index] ?? null;
    }
    getItem(key: string) {
        return this.items.get(key) ?? null;
    }
    setItem(key: string, value: string) {
        this.items.set(key, String(value));
    }
    removeItem(key: string) {
        this.items.delete(key);
    }
    clear() {
        this.items.clear();
    }
}

/** The session record as the library stores it, under the key it uses for a backend on 127.0.0.1. */
export function storedSession(storage: Storage, session: Session): void {
    storage.setItem('sb-127-auth-token', JSON.stringify(session));
}
