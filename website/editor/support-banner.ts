// When the donation banner above the menu bar shows: not while snoozed (a time kept in local storage).
import { track } from '../store';
import { localStore, type LocalStore } from '../shell/localStore';

export const supportBannerKey = 'tramvale-support-banner';

const DAY_MS = 86_400_000;
/** Days the banner stays away after its link was followed, and after it was closed. */
export const SNOOZE_DAYS = { followed: 180, closed: 30 } as const;

/** The time until which the banner is snoozed; missing or unreadable counts as 0. */
export function snoozedUntil(storage: LocalStore | undefined = localStore()): number {
    try {
        const value = Number(storage?.getItem(supportBannerKey) ?? 0);
        return Number.isFinite(value) ? value : 0;
    } catch {
        return 0;
    }
}

/** Keeps the banner away for a while: after its link was followed, or after it was closed (which is counted). */
export function snoozeSupportBanner(
    reason: keyof typeof SNOOZE_DAYS,
    now = Date.now(),
    storage: LocalStore | undefined = localStore(),
): void {
    if (reason === 'closed') track('support.banner_close');
    try {
        storage?.setItem(supportBannerKey, String(now + SNOOZE_DAYS[reason] * DAY_MS));
    } catch {
        // A banner that shows again is harmless.
    }
}
