// Addresses of other sites open in the system's browser instead of inside the host's window.
import { hostBridge, type HostBridge } from './host';
import { bestEffort } from '../shell/best-effort';

/** The address when it is a web address of another origin than the page's, else none. */
export function outsideAddress(address: string, page: { href: string; origin: string }): string | undefined {
    if (!/^https?:/i.test(address)) return undefined;
    try {
        const url = new URL(address, page.href);
        return url.origin === page.origin ? undefined : url.href;
    } catch {
        return undefined;
    }
}

/** Shows an address with the system's default handler (inside the host) or in a new tab. */
export async function openWithSystem(url: string): Promise<void> {
    const host = hostBridge();
    if (host) await host.invoke('plugin:opener|open_url', { url });
    else window.open(url, '_blank', 'noopener,noreferrer');
}

/** Sends clicks on links to other sites, and the page's own `window.open` of them, to the host's opener. */
export function routeOutsideLinks(host: HostBridge): void {
    // A failure of the system's handler is not the page's to report.
    const open = (url: string) => {
        bestEffort(host.invoke('plugin:opener|open_url', { url }), 'opening a link');
    };
    document.addEventListener(
        'click',
        (event) => {
            const link = event.target instanceof Element ? event.target.closest('a[href]') : null;
            if (!(link instanceof HTMLAnchorElement)) return;
            const url = outsideAddress(link.href, location);
            if (url === undefined) return;
            event.preventDefault();
            open(url);
        },
        true,
    );
    const windowOpen = window.open.bind(window);
    window.open = (address?: string | URL, ...rest: [string?, string?]) => {
        const url = address === undefined ? undefined : outsideAddress(String(address), location);
        if (url === undefined) return windowOpen(address, ...rest);
        open(url);
        return null;
    };
}
