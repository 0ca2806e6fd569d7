// The host's call bridge as its page script puts it on the window: commands ("startup_files",
// "plugin:" + extension + "|" + command) and events.
import { desktopBridgeGlobal } from '../settings/build';

export interface HostEvent<T> {
    event: string;
    id: number;
    payload: T;
}

export interface HostBridge {
    invoke<T = unknown>(command: string, args?: unknown, options?: { headers?: Record<string, string> }): Promise<T>;
    listen<T = unknown>(event: string, handler: (event: HostEvent<T>) => void): Promise<() => Promise<void>>;
    /** The path on the page's origin through which the host fetches an outside address for the page. */
    relay?: string;
}

/** The bridge of the host's window, or none outside it. */
export function hostBridge(): HostBridge | undefined {
    if (typeof window === 'undefined') return undefined;
    return (window as unknown as Record<string, HostBridge | undefined>)[desktopBridgeGlobal] ?? undefined;
}

/** An outside address as the host fetches it for the page (from the page's own origin); outside the host, none. */
export function relayedAddress(address: string): string | undefined {
    const relay = hostBridge()?.relay;
    return relay ? `${relay}?${encodeURIComponent(address)}` : undefined;
}
