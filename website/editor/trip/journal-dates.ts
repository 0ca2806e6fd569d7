// Journal days are calendar dates (year-month-day) with no time zone: they are written from the user's own
// calendar and read back as the same date wherever the reader is.

const pad = (value: number) => String(value).padStart(2, '0');

/** The date of the user's own calendar at `now`, written year-month-day (not the UTC date). */
export function localDateText(now: Date = new Date()): string {
    return `${now.getFullYear()}-${pad(now.getMonth() + 1)}-${pad(now.getDate())}`;
}

/**
 * A journal day with its long weekday, day number and month name in the given locale (the browser's when
 * none); the day is taken at noon local time, so no time zone moves it to a neighbouring date.
 */
export function journalDayText(day: string | null, locale?: string): string {
    const parts = day?.match(/^(\d{4})-(\d{2})-(\d{2})$/);
    if (!parts) return '';
    const noon = new Date(Number(parts[1]), Number(parts[2]) - 1, Number(parts[3]), 12);
    return noon.toLocaleDateString(locale, { weekday: 'long', day: 'numeric', month: 'long' });
}

/** Entries newest first: by day, then by creation time, both descending; entries without a day come first. */
export function newestFirst<Entry extends { day: string | null; created_at: string }>(entries: Entry[]): Entry[] {
    const byDay = (a: Entry, b: Entry) => {
        if (a.day === b.day) return 0;
        if (a.day === null) return -1;
        if (b.day === null) return 1;
        return a.day < b.day ? 1 : -1;
    };
    return [...entries].sort((a, b) => byDay(a, b) || Date.parse(b.created_at) - Date.parse(a.created_at));
}
