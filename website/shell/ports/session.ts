// Seam to the backend session. Until accounts exist there is never a session; the account module
// replaces these with its session store and its user-data update.
import { readable, type Readable } from 'svelte/store';

/** What the language rules read of a signed-in session. */
export interface LanguageSession {
    user: { user_metadata?: Record<string, unknown> | null };
}

export const session: Readable<LanguageSession | null> = readable(null);

/** Writes the account's language choice; failures are the caller's to ignore. */
export async function updateAccountLanguage(_language: string, _at: number): Promise<void> {}
