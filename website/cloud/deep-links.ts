// Sign-ins that come back to the program: the desktop deep link "app.tramvale://auth?code=…", and on a
// plain web page the page's own address with `code`.
import type { HostBridge } from '../desktop/host';

/** The one-time code of a sign-in return address, or none for anything else. */
export function authCodeFromDeepLink(address: string): string | null {
    let url: URL;
    try {
        url = new URL(address);
    } catch {
        return null;
    }
    if (url.protocol !== 'app.tramvale:' || url.host !== 'auth') return null;
    if (url.pathname !== '' && url.pathname !== '/') return null;
    return url.searchParams.get('code') || null;
}

/**
 * Hands every sign-in code the host delivers to `exchange`: those of later starts (event
 * "deep-link://new-url") and then the address this start was given. The listener stays for the run.
 */
export async function listenForAuthDeepLinks(host: HostBridge, exchange: (code: string) => void): Promise<void> {
    const handle = (addresses: unknown) => {
        if (!Array.isArray(addresses)) return;
        for (const address of addresses) {
            const code = typeof address === 'string' ? authCodeFromDeepLink(address) : null;
            if (code) exchange(code);
        }
    };
    await host.listen<unknown>('deep-link://new-url', (event) => handle(event.payload));
    // A failing ask counts as no start-up address.
    handle(await host.invoke('plugin:deep-link|get_current').catch(() => null));
}

/** The page address's sign-in code, unless the address is the publishing service's own return. */
export function pageReturnCode(address: URL): string | null {
    if (address.searchParams.get('state') === 'tramvale-strava') return null;
    return address.searchParams.get('code') || null;
}

/** The page address without the sign-in code, for the history entry. */
export function withoutReturnCode(address: URL): string {
    const url = new URL(address.href);
    url.searchParams.delete('code');
    return url.pathname + url.search + url.hash;
}
