import { describe, expect, it } from 'vitest';
import { formatLocalDate } from '../../planner/route';
import { avalancheLineApplies, highestSample } from './route-conditions';

const sample = (ele: number | undefined, km = 0) => ({ lat: 42.5, lon: 1.5, ele, km, index: 0 });

describe('the avalanche line of the route sheet', () => {
    it.each([
        ['January, 3,000 m', new Date(2027, 0, 15), 3000, true],
        ['January, 1,200 m', new Date(2027, 0, 15), 1200, true],
        ['January, 900 m', new Date(2027, 0, 15), 900, false],
        ['May, 2,000 m', new Date(2027, 4, 31), 2000, true],
        ['June, 3,000 m', new Date(2027, 5, 1), 3000, false],
        ['November, 1,500 m', new Date(2026, 10, 1), 1500, true],
    ])('%s', (_name, date, ele, shown) => {
        expect(avalancheLineApplies(date, sample(ele))).toBe(shown);
    });

    it('takes the highest sample with an elevation, and none when no sample has one', () => {
        expect(highestSample([sample(undefined, 0), sample(900, 1), sample(1400, 2), sample(undefined, 3)]).km).toBe(2);
        expect(avalancheLineApplies(new Date(2027, 0, 1), highestSample([sample(undefined), sample(undefined)]))).toBe(
            false,
        );
    });
});

it('names days in local time', () => {
    expect(formatLocalDate(new Date(2027, 0, 5, 23, 59))).toBe('2027-01-05');
});
