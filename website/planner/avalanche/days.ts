// The three days the panel offers, and the rule that only the last choice's answers are shown.
import { formatLocalDate } from '../route';

/** Local dates (YYYY-MM-DD) of today, tomorrow and the day after. */
export function dayChoices(now = new Date()): string[] {
    return [0, 1, 2].map((offset) =>
        formatLocalDate(new Date(now.getFullYear(), now.getMonth(), now.getDate() + offset)),
    );
}

/** The weekday of a local date in the language, capitalised. */
export function weekdayName(date: string, lang: string): string {
    const [y, m, d] = date.split('-').map(Number);
    let name: string;
    try {
        name = new Intl.DateTimeFormat(lang || 'en', { weekday: 'long' }).format(new Date(y, m - 1, d));
    } catch {
        name = new Intl.DateTimeFormat('en', { weekday: 'long' }).format(new Date(y, m - 1, d));
    }
    return name.charAt(0).toLocaleUpperCase(lang || 'en') + name.slice(1);
}

/**
 * Hands out tickets for requests; a ticket is current until the next one is taken, so an answer that
 * arrives for an earlier request (a day no longer chosen) can be dropped.
 */
export class LatestRequest {
    private _count = 0;

    take(): () => boolean {
        const ticket = ++this._count;
        return () => ticket === this._count;
    }

    /** Makes every ticket taken so far stale (the panel closed). */
    cancel(): void {
        this._count++;
    }
}
