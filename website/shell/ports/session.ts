// Seam to the backend session: the account module (website/cloud) provides its session store and its
// user-data update; until it does (and in builds without a backend) there is never a session.
import { writable, type Readable } from 'svelte/store';

/** What the shell reads of a signed-in session. */
export interface LanguageSession {
    user: { id?: string; user_metadata?: Record<string, unknown> | null };
}

export type AccountLanguageUpdate = (language: string, at: number) => Promise<void>;

const current = writable<LanguageSession | null>(null);
let update: AccountLanguageUpdate = async () => {};

export const session: Readable<LanguageSession | null> = { subscribe: current.subscribe };

export function provideSession(source: Readable<LanguageSession | null>, languageUpdate: AccountLanguageUpdate): void {
    source.subscribe((value) => current.set(value));
    update = languageUpdate;
}

/** Writes the account's language choice; failures are the caller's to ignore. */
export function updateAccountLanguage(language: string, at: number): Promise<void> {
    return update(language, at);
}
