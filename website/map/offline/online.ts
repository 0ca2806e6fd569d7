// The browser's online flag as a store, and the quick test for a sign-in saved on this machine.
import { readable } from 'svelte/store';

export const online = readable(typeof navigator === 'undefined' ? true : navigator.onLine, (set) => {
    if (typeof window === 'undefined') return;
    const update = () => set(navigator.onLine);
    window.addEventListener('online', update);
    window.addEventListener('offline', update);
    update();
    return () => {
        window.removeEventListener('online', update);
        window.removeEventListener('offline', update);
    };
});

/**
 * Whether the backend client left a saved sign-in in local storage. The marker is written by this very
 * page and checked by nobody: it may only unlock local use while offline, never count as being signed in.
 */
export function hasStoredSession(): boolean {
    try {
        const storage = globalThis.localStorage;
        if (!storage) return false;
        for (let i = 0; i < storage.length; i++) {
            const key = storage.key(i);
            if (key && key.startsWith('sb-') && key.endsWith('-auth-token')) return true;
        }
        return false;
    } catch {
        return false;
    }
}

/** Local use without a connection: only while the browser is offline and a saved sign-in exists. */
export function offlineUseAllowed(): boolean {
    const offline = typeof navigator !== 'undefined' && navigator.onLine === false;
    return offline && hasStoredSession();
}
