import { afterEach, describe, expect, it, vi } from 'vitest';
import { get } from 'svelte/store';
import { usableRest, usableSpeed } from './stores';

describe('plannerStart', () => {
    afterEach(() => {
        vi.useRealTimers();
        vi.resetModules();
    });

    it.each([
        ['at 10:00:00.000 it is 11:00 the same day', new Date(2026, 2, 5, 10, 0, 0, 0), new Date(2026, 2, 5, 11, 0)],
        ['at 23:30 it is 00:00 the next day', new Date(2026, 2, 5, 23, 30, 12, 345), new Date(2026, 2, 6, 0, 0)],
        ['at 23:30 on the last day of the year', new Date(2026, 11, 31, 23, 30), new Date(2027, 0, 1, 0, 0)],
    ])('loaded %s', async (_name, now, expected) => {
        vi.useFakeTimers();
        vi.setSystemTime(now);
        vi.resetModules();
        const { plannerStart } = await import('./stores');
        expect(get(plannerStart).getTime()).toBe(expected.getTime());
    });
});

describe('pace values the travel model may use', () => {
    it.each([
        ['', undefined, undefined],
        ['   ', undefined, undefined],
        ['abc', undefined, undefined],
        [null, undefined, undefined],
        [undefined, undefined, undefined],
        [Number.NaN, undefined, undefined],
        [Infinity, undefined, undefined],
        [-5, undefined, undefined],
        [0, undefined, 0],
        [0.5, undefined, 0.5],
        [1, 1, 1],
        ['17.5', 17.5, 17.5],
        [250, 250, 250],
    ])('%j: speed %j, breaks %j', (typed, speed, rest) => {
        expect(usableSpeed(typed)).toBe(speed);
        expect(usableRest(typed)).toBe(rest);
    });
});
