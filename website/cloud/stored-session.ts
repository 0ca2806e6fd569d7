// What the backend library left in local storage. The program reads the session only to show the interface
// and the offline copies while the backend cannot confirm it; it writes nothing but the sign-in's verifier
// back, after an exchange lost its connection.
import type { Session } from '@supabase/supabase-js';

const isSessionKey = (key: string): boolean => key.startsWith('sb-') && key.endsWith('-auth-token');

function firstKey(storage: Storage, test: (key: string) => boolean): string | undefined {
    for (let i = 0; i < storage.length; i++) {
        const key = storage.key(i);
        if (key !== null && test(key)) return key;
    }
    return undefined;
}

function pageStorage(): Storage | undefined {
    try {
        return globalThis.localStorage ?? undefined;
    } catch {
        return undefined;
    }
}

/**
 * The stored session record, or none. A record counts only when it parses and names its user, so a damaged
 * or foreign value never shows somebody as signed in.
 */
export function readStoredSession(storage: Storage | undefined = pageStorage()): Session | null {
    try {
        if (!storage) return null;
        const key = firstKey(storage, isSessionKey);
        if (key === undefined) return null;
        const record: unknown = JSON.parse(storage.getItem(key) ?? 'null');
        const user = (record as { user?: { id?: unknown } } | null)?.user;
        return typeof user?.id === 'string' && user.id !== '' ? (record as Session) : null;
    } catch {
        return null;
    }
}

const isVerifierKey = (key: string): boolean => key.startsWith('sb-') && key.endsWith('-auth-token-code-verifier');

/** The PKCE verifier record of a redirect sign-in begun on this machine, under its key. */
export interface KeptVerifier {
    key: string;
    value: string;
}

/** The verifier the library keeps while a redirect sign-in begun on this machine waits for its code, or none. */
export function pendingVerifier(storage: Storage | undefined = pageStorage()): KeptVerifier | null {
    try {
        if (!storage) return null;
        const key = firstKey(storage, isVerifierKey);
        const value = key === undefined ? null : storage.getItem(key);
        return key === undefined || value === null ? null : { key, value };
    } catch {
        return null;
    }
}

/** Whether a redirect sign-in begun on this machine waits for its code (the library keeps the PKCE verifier). */
export function hasPendingVerifier(storage: Storage | undefined = pageStorage()): boolean {
    return pendingVerifier(storage) !== null;
}

/** Puts a verifier back, for another exchange of the same code. */
export function restoreVerifier(kept: KeptVerifier, storage: Storage | undefined = pageStorage()): void {
    try {
        storage?.setItem(kept.key, kept.value);
    } catch {
        // Storage refused: the retry then fails and tells the user to start again.
    }
}
