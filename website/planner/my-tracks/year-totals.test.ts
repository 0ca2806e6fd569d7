import { describe, expect, it } from 'vitest';
import { GPXGlobalStatistics } from 'gpx';
import { wholeNumber, yearTotals } from './year-totals';

function file(start: Date | undefined, km: number, gain: number, movingSeconds: number): GPXGlobalStatistics {
    const statistics = new GPXGlobalStatistics();
    statistics.time.start = start;
    statistics.distance.total = km;
    statistics.elevation.gain = gain;
    statistics.time.moving = movingSeconds;
    return statistics;
}

describe('yearTotals', () => {
    it('rows newest first, files without times last, and the total of all', () => {
        const { rows, total } = yearTotals([
            file(new Date(2023, 5, 1), 10, 100, 3600),
            file(undefined, 5, 50, 0),
            file(new Date(2025, 0, 1, 0, 30), 20, 300, 7200),
            file(new Date(2023, 11, 31, 23, 0), 30, 400, 1800),
            file(new Date(999, 0, 1), 1, 1, 0),
        ]);
        expect(rows.map((row) => [row.year, row.count, row.km, row.gain, row.hours])).toEqual([
            ['2025', 1, 20, 300, 2],
            ['2023', 2, 40, 500, 1.5],
            ['0999', 1, 1, 1, 0],
            ['', 1, 5, 50, 0],
        ]);
        expect(total).toEqual({ year: '', count: 5, km: 66, gain: 851, hours: 3.5 });
    });

    it('no files: no rows and an empty total', () => {
        expect(yearTotals([])).toEqual({ rows: [], total: { year: '', count: 0, km: 0, gain: 0, hours: 0 } });
    });
});

describe('wholeNumber', () => {
    it.each([
        [12_345.4, 'es', '12.345'],
        [12_345.5, 'ca', '12.346'],
        [12_345, 'en', '12,345'],
        [0.4, 'es', '0'],
    ])('%d in %s reads %s', (value, lang, text) => {
        expect(wholeNumber(value, lang)).toBe(text);
    });
});
