import { afterEach, describe, expect, it } from 'vitest';
import { journalDayText, localDateText, newestFirst } from './journal-dates';

const zoneBefore = process.env.TZ;
afterEach(() => {
    process.env.TZ = zoneBefore;
});

// The first and last time zones of the world's day.
const zones = ['Pacific/Kiritimati', 'Pacific/Pago_Pago', 'Europe/Madrid', 'UTC'];

describe('localDateText', () => {
    it.each([
        // 00:30 on 1 January in Kiritimati (UTC+14) is still 31 December in UTC.
        ['Pacific/Kiritimati', '2026-12-31T10:30:00Z', '2027-01-01'],
        // 23:30 on 31 December in Pago Pago (UTC-11) is already 1 January in UTC.
        ['Pacific/Pago_Pago', '2027-01-01T10:30:00Z', '2026-12-31'],
        ['Europe/Madrid', '2027-03-28T22:30:00Z', '2027-03-29'],
        ['UTC', '2027-07-04T00:00:00Z', '2027-07-04'],
    ])('in %s at %s the date is %s', (zone, instant, date) => {
        process.env.TZ = zone;
        expect(localDateText(new Date(instant))).toBe(date);
    });
});

describe('journalDayText', () => {
    it.each(zones)('writes the same day in %s', (zone) => {
        process.env.TZ = zone;
        expect(journalDayText('2027-07-04', 'en-GB')).toBe('Sunday 4 July');
        expect(journalDayText('2027-01-01', 'es')).toBe('viernes, 1 de enero');
        // The day the clocks go forward in Europe.
        expect(journalDayText('2027-03-28', 'ca')).toMatch(/^diumenge,? 28 de març$/);
    });

    it.each([null, '', 'soon', '2027-7-4'])('is empty for %j', (day) => {
        expect(journalDayText(day as string | null, 'en')).toBe('');
    });
});

describe('newestFirst', () => {
    it('orders by day, then by creation time, newest first, undated entries on top', () => {
        const entries = [
            { id: 'a', day: '2027-07-02', created_at: '2027-07-02T18:00:00+00:00' },
            { id: 'b', day: '2027-07-03', created_at: '2027-07-01T09:00:00+00:00' },
            { id: 'c', day: '2027-07-02', created_at: '2027-07-02T18:00:00.5+00:00' },
            { id: 'd', day: null, created_at: '2027-06-01T00:00:00+00:00' },
            { id: 'e', day: '2026-12-31', created_at: '2027-08-01T00:00:00+00:00' },
            { id: 'f', day: null, created_at: '2027-06-02T00:00:00Z' },
        ];
        expect(newestFirst(entries).map((entry) => entry.id)).toEqual(['f', 'd', 'b', 'c', 'a', 'e']);
        expect(entries[0].id).toBe('a');
    });
});
