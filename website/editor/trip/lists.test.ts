import { describe, expect, it } from 'vitest';
import { isShown, nextPosition, shownLists } from './lists';
import type { ChecklistItem } from './records';

let nextId = 0;
const item = (list_name: string, position: number, done = false): ChecklistItem => ({
    id: `c${nextId++}`,
    project_id: 'p',
    list_name,
    label: `${list_name} ${position}`,
    position,
    done,
    assignee: null,
});

// As the backend answers them: by list name, then position.
const rows = [item('Bikes', 1), item('Bikes', 4, true), item('gear', 1, true), item('gear', 2), item('Zzz', 7)];

describe('check lists', () => {
    it('shows the built-in lists first, then found names, then names added here, each once', () => {
        const lists = shownLists(rows, ['Food', 'tasks', 'Bikes'], true);
        expect(lists.map((list) => list.name)).toEqual([
            'gear',
            'luggage',
            'documents',
            'bookings',
            'tasks',
            'Bikes',
            'Zzz',
            'Food',
        ]);
        expect(lists.map((list) => [list.items.length, list.done])).toEqual([
            [2, 1],
            [0, 0],
            [0, 0],
            [0, 0],
            [0, 0],
            [2, 1],
            [1, 0],
            [0, 0],
        ]);
    });

    it('hides lists without items from viewers', () => {
        expect(shownLists(rows, ['Food'], false).map((list) => list.name)).toEqual(['gear', 'Bikes', 'Zzz']);
        expect(shownLists([], [], false)).toEqual([]);
    });

    it.each([
        ['Bikes', 5],
        ['gear', 3],
        ['Zzz', 8],
        ['luggage', 1],
        ['New', 1],
    ])('a new item of %s takes position %d', (list, position) => {
        expect(nextPosition(rows, list)).toBe(position);
    });

    it.each([
        ['gear', true],
        [' Gear ', true],
        ['Luggage', true],
        ['bikes', true],
        ['Food', false],
    ])('a typed name %j is already shown: %s', (typed, shown) => {
        const labels: Record<string, string> = { gear: 'Gear', luggage: 'Luggage' };
        const lists = shownLists(rows, [], true);
        expect(isShown(lists, typed, (list) => labels[list.name] ?? list.name)).toBe(shown);
    });
});
