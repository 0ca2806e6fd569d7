import { describe, expect, it } from 'vitest';
import type { ProjectMember } from '../../cloud/types';
import { budgetTotals, categorySections, payers } from './budget';
import { amountOf, formatMoney, parseAmount } from './money';
import type { BudgetItem, TripStop } from './records';
import { arrivalText, dayHours, wholeMinutes } from './stage-times';

const stop = (kind: TripStop['kind'], duration_min: number | null): TripStop => ({
    id: `${kind}-${duration_min}`,
    project_id: 'p',
    stage_id: 's',
    kind,
    name: null,
    duration_min,
});

describe('a stage day', () => {
    it.each([
        ['20:00', 5.5, [stop('rest', 30)], '02:00 (+1)'],
        ['20:00:00', 5.5, [stop('rest', 30)], '02:00 (+1)'],
        [null, 5.5, [stop('rest', 30)], '–'],
        ['08:00', 4, [stop('overnight', 600), stop('meal', 45)], '12:45'],
        ['08:00', null, [], '08:00'],
        ['07:30', 0.01, [], '07:31'],
        ['23:59', 48, [], '23:59 (+2)'],
    ])('leaving at %s for %s h with %o arrives at %s', (start, moving, stops, arrival) => {
        expect(arrivalText(start, dayHours({ moving_hours: moving }, stops), 'ca')).toBe(arrival);
    });

    // The departure field shows the locale's clock; the arrival keeps to it.
    it.each([
        ['en-US', '08:00', 5.5, '01:30 PM'],
        ['en-US', '20:00', 6, '02:00 AM (+1)'],
        ['en-GB', '08:00', 5.5, '13:30'],
        ['es', '20:00', 6, '02:00 (+1)'],
    ])('in %s, leaving at %s for %s h arrives at %s', (locale, start, moving, arrival) => {
        expect(arrivalText(start, moving, locale)).toBe(arrival);
    });

    it('does not count overnight stops nor missing minutes', () => {
        expect(dayHours({ moving_hours: 2 }, [stop('overnight', 720), stop('visit', null), stop('meal', 30)])).toBe(
            2.5,
        );
    });

    it.each([
        ['', 0],
        ['abc', 0],
        ['15', 15],
        ['12.6', 13],
        ['-10', 0],
    ])('minutes typed as %j store %d', (typed, stored) => {
        expect(wholeMinutes(typed)).toBe(stored);
    });
});

describe('budget amounts', () => {
    it.each([
        ['12,5', { ok: true, value: 12.5 }],
        ['12.5', { ok: true, value: 12.5 }],
        [' 80 ', { ok: true, value: 80 }],
        ['', { ok: true, value: null }],
        ['  ', { ok: true, value: null }],
        [',5', { ok: true, value: 0.5 }],
        ['1.234,56', { ok: false }],
        ['1,234.56', { ok: false }],
        ['abc', { ok: false }],
        ['12 €', { ok: false }],
        ['1e3', { ok: false }],
    ])('%j is read as %o', (typed, read) => {
        expect(parseAmount(typed)).toEqual(read);
    });

    it.each([
        [null, '–'],
        [undefined, '–'],
        [1234.5, '€1,234.50'],
        [0, '€0.00'],
        [-20, '-€20.00'],
    ])('%s is shown as %s', (amount, text) => {
        expect(formatMoney(amount, 'en-US')).toBe(text);
    });

    it('counts missing and non-numeric amounts as 0', () => {
        expect([null, undefined, 'x', '', '7.5', 3, NaN].map(amountOf)).toEqual([0, 0, 0, 0, 7.5, 3, 0]);
    });
});

const member = (user_id: string, display_name: string | null): ProjectMember => ({
    user_id,
    role: 'editor',
    display_name,
    avatar_url: null,
});
let nextId = 0;
const item = (fields: Partial<BudgetItem>): BudgetItem => ({
    id: `b${nextId++}`,
    project_id: 'p',
    category: 'other',
    label: null,
    planned_amount: null,
    actual_amount: null,
    paid_by: null,
    ...fields,
});

describe('budget sums', () => {
    it('takes the difference only over items with an actual amount', () => {
        const items = [item({ planned_amount: 100, actual_amount: 80 }), item({ planned_amount: 50 })];
        expect(budgetTotals(items)).toEqual({ planned: 150, actual: 80, difference: -20 });
    });

    it('counts an item paid at 0 and one over plan', () => {
        const items = [
            item({ planned_amount: 10, actual_amount: 0 }),
            item({ planned_amount: 20, actual_amount: 35 }),
            item({ actual_amount: 5 }),
        ];
        expect(budgetTotals(items)).toEqual({ planned: 30, actual: 40, difference: 10 });
    });

    it('sections only categories with items, in the categories order, with their sums', () => {
        const items = [
            item({ category: 'other', planned_amount: 5 }),
            item({ category: 'food', planned_amount: 30, actual_amount: 28 }),
            item({ category: 'accommodation', planned_amount: 60 }),
            item({ category: 'food', planned_amount: 12 }),
        ];
        expect(
            categorySections(items).map(({ category, items, planned, actual }) => [
                category,
                items.length,
                planned,
                actual,
            ]),
        ).toEqual([
            ['accommodation', 1, 60, 0],
            ['food', 2, 42, 28],
            ['other', 1, 5, 0],
        ]);
    });

    it('lists the members who paid something, with the actual amounts they paid', () => {
        const ana = member('u1', 'Ana');
        const bru = member('u2', null);
        const cat = member('u3', 'Cat');
        const items = [
            item({ paid_by: 'u1', planned_amount: 90, actual_amount: 80 }),
            item({ paid_by: 'u2', actual_amount: 12.5 }),
            item({ paid_by: 'u1', actual_amount: 20 }),
            item({ paid_by: 'u3', planned_amount: 40 }),
            item({ paid_by: 'gone', actual_amount: 99 }),
        ];
        expect(payers(items, [ana, bru, cat])).toEqual([
            { member: ana, paid: 100 },
            { member: bru, paid: 12.5 },
        ]);
    });
});
