// Totals of the open files by the year they were recorded in.
import type { GPXGlobalStatistics } from 'gpx';

export interface YearTotals {
    /** Four-digit local year of the start time; "" for files without times. */
    year: string;
    count: number;
    km: number;
    gain: number;
    /** Moving time, hours. */
    hours: number;
}

const emptyTotals = (year: string): YearTotals => ({ year, count: 0, km: 0, gain: 0, hours: 0 });

function add(totals: YearTotals, statistics: GPXGlobalStatistics): void {
    totals.count += 1;
    totals.km += statistics.distance.total;
    totals.gain += statistics.elevation.gain;
    totals.hours += statistics.time.moving / 3600;
}

/** One row per year, newest first, files without times last; and the row of all files. */
export function yearTotals(files: GPXGlobalStatistics[]): { rows: YearTotals[]; total: YearTotals } {
    const byYear = new Map<string, YearTotals>();
    const total = emptyTotals('');
    for (const statistics of files) {
        const start = statistics.time.start;
        const year = start ? String(start.getFullYear()).padStart(4, '0') : '';
        let row = byYear.get(year);
        if (!row) byYear.set(year, (row = emptyTotals(year)));
        add(row, statistics);
        add(total, statistics);
    }
    const sortKey = (row: YearTotals) => row.year || '0';
    const rows = [...byYear.values()].sort((a, b) => (sortKey(a) < sortKey(b) ? 1 : sortKey(a) > sortKey(b) ? -1 : 0));
    return { rows, total };
}

/** A sum rounded to a whole number, with the digit grouping of the interface language. */
export const wholeNumber = (value: number, lang: string): string => Math.round(value).toLocaleString(lang);
