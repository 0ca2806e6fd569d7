import { describe, expect, it } from 'vitest';
import { daySeries, eventDetail, formatCount, hourSeries, label, percent, periodDays, toolLabel } from './labels';

describe('labels', () => {
    it.each<[string | null | undefined, string]>([
        ['', '—'],
        [null, '—'],
        [undefined, '—'],
        ['desktop', 'Ordinador'],
        ['android', 'App Android'],
        ['file.load', 'Obrir fitxers GPX'],
        ['page_view', 'Pàgina vista'],
        ['weather.new_thing', 'weather.new_thing'],
        ['constructor', 'constructor'],
        ['__proto__', '__proto__'],
        ['<b>x</b>', '<b>x</b>'],
    ])('shows %o as %o', (key, text) => {
        expect(label(key)).toBe(text);
    });

    it.each([
        ['routing', 'Dibuixar / editar ruta'],
        ['my_tracks', 'Els meus recorreguts'],
        ['teleport', 'teleport'],
        ['toString', 'toString'],
    ])('shows the tool %s as %s', (tool, text) => {
        expect(toolLabel(tool)).toBe(text);
    });
});

describe('numbers', () => {
    it.each<[number, number, string]>([
        [0, 0, '—'],
        [5, 0, '—'],
        [1, 3, '33%'],
        [2, 3, '67%'],
        [3, 3, '100%'],
        [0, 7, '0%'],
    ])('writes %i of %i as %s', (n, total, text) => {
        expect(percent(n, total)).toBe(text);
    });

    it('groups counts the Catalan way, a missing one as 0', () => {
        expect(formatCount(1234567)).toBe(new Intl.NumberFormat('ca-ES').format(1234567));
        expect(formatCount(1234567)).not.toBe('1234567');
        expect(formatCount(undefined)).toBe('0');
        expect(formatCount(null)).toBe('0');
    });

    it('writes the props of an event only when it has any', () => {
        expect(eventDetail({ tool: 'routing' })).toBe('{"tool":"routing"}');
        expect(eventDetail({})).toBe('');
        expect(eventDetail(null)).toBe('');
    });
});

describe('series', () => {
    const now = Date.UTC(2026, 2, 1, 0, 30);

    it('has one day for a period of one day: today', () => {
        expect(periodDays(1, now)).toEqual(['2026-03-01']);
        expect(daySeries([{ day: '2026-03-01', visitors: 4 }], 'visitors', 1, now)).toEqual({
            labels: ['03-01'],
            values: [4],
        });
    });

    it('runs over the month boundary in UTC, a day without a row being 0', () => {
        const rows = [
            { day: '2026-02-27', count: 2 },
            { day: '2026-03-01', count: 5 },
            { day: '2026-01-01', count: 9 },
        ];
        expect(daySeries(rows, 'count', 3, now)).toEqual({
            labels: ['02-27', '02-28', '03-01'],
            values: [2, 0, 5],
        });
        expect(periodDays(30, now)).toHaveLength(30);
    });

    it('has 24 hours, those without sessions at 0', () => {
        const hours = hourSeries([
            { hour: 0, sessions: 3 },
            { hour: 23, sessions: 1 },
        ]);
        expect(hours).toHaveLength(24);
        expect(hours[0]).toBe(3);
        expect(hours[12]).toBe(0);
        expect(hours[23]).toBe(1);
    });
});
