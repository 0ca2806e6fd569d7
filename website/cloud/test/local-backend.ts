// The real local backend (PostgreSQL and the local server) for the web application's tests, through the
// backend's own typed test helpers, and what node lacks for the client library (a WebSocket, local storage).
import type { Session } from '@supabase/supabase-js';

export {
    followLink,
    googleCode,
    lastMail,
    makeClusterTemplate,
    newClient,
    signedIn,
    startBackend,
    TEMPLATE_VARIABLE,
    type FunctionHandler,
    type LocalBackend,
    type Mail,
} from '../../../backend/test/support.js';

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
