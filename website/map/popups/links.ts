import { isDesktop } from '../../settings/build';
import { openWithSystem } from '../../desktop/links';

/** The address when it is a web address (http or https); anything else is not followed. */
export function webAddress(address: string | undefined): string | undefined {
    if (!address) return undefined;
    try {
        const url = new URL(address.trim());
        return url.protocol === 'http:' || url.protocol === 'https:' ? url.href : undefined;
    } catch {
        return undefined;
    }
}

/**
 * Click handler for a view holding outside links: in the desktop window, a link opening a new window goes to
 * the system browser through the host's opener instead.
 */
export function followOutsideLink(event: MouseEvent): void {
    if (!isDesktop()) return;
    const anchor = (event.target as Element | null)?.closest?.('a[href]') as HTMLAnchorElement | null;
    if (!anchor || anchor.target !== '_blank') return;
    const href = anchor.getAttribute('href') ?? '';
    event.preventDefault();
    if (webAddress(href) !== undefined || href.startsWith('mailto:') || href.startsWith('tel:'))
        void openWithSystem(href);
}
