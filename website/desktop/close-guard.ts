// Work the window must let finish before it closes: changes the page shows that are still being stored.
import type { HostBridge } from './host';
import { bestEffort } from '../shell/best-effort';

/** The host's question when the window manager asks to close the window (Alt+F4, the title bar's ×). */
export const closeRequestedEvent = 'tramvale://close-requested';

let holds: (() => Promise<unknown>)[] = [];

/** Closing the window waits for `work` (until the returned function withdraws it). */
export function finishBeforeClose(work: () => Promise<unknown>): () => void {
    holds.push(work);
    return () => void (holds = holds.filter((hold) => hold !== work));
}

/** Resolves once every held work has ended; a failure of one does not keep the window open. */
export async function whenClosable(): Promise<void> {
    await Promise.allSettled(holds.map((work) => work()));
}

/** Closes the host's window once every held work has ended. */
export async function closeWhenDone(host: HostBridge): Promise<void> {
    await whenClosable();
    await bestEffort(host.invoke('plugin:window|close'), 'closing the window');
}
