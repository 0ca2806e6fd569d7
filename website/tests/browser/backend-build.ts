// The built pages as a build for the local backend runs them (its address and key in the build settings),
// and users signed in to that backend.
import type { Page } from 'playwright-core';
import { signedIn, type LocalBackend } from '../../../backend/test/support.js';

/** A built script with the backend's address and key in place of the build's empty settings. */
export function withBackendSettings(script: string, backend: Pick<LocalBackend, 'url' | 'anonKey'>): string {
    return script
        .replace('PUBLIC_SUPABASE_URL:""', `PUBLIC_SUPABASE_URL:${JSON.stringify(backend.url)}`)
        .replace('PUBLIC_SUPABASE_ANON_KEY:""', `PUBLIC_SUPABASE_ANON_KEY:${JSON.stringify(backend.anonKey)}`);
}

/** Serves the page's scripts as a build for the backend would have them. */
export async function runForBackend(page: Page, backend: LocalBackend): Promise<void> {
    await page.route(/\/_app\/.*\.js$/, async (route) => {
        const reply = await route.fetch();
        await route.fulfill({ response: reply, body: withBackendSettings(await reply.text(), backend) });
    });
}

/** The local storage entry of a new user's session, so that a page opens signed in. */
export async function signedInStorage(backend: LocalBackend, email: string): Promise<Record<string, string>> {
    const client = await signedIn(backend, email);
    const { data } = await client.auth.getSession();
    return { [(client.auth as unknown as { storageKey: string }).storageKey]: JSON.stringify(data.session) };
}
