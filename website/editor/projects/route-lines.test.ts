import { describe, expect, it } from 'vitest';
import type { CloudRoute } from '../../cloud/types';
import { mainRouteChoices, routeLine, signedDifference, variantDifference } from './route-lines';

const route = (id: string, distance_km: number | null, gain_m: number | null, variant_of: string | null = null) =>
    ({ id, name: id, distance_km, gain_m, variant_of, variant_reason: null }) as CloudRoute;

describe('the difference of a plan B against its main route', () => {
    it.each([
        ['shorter with more gain', route('b', 10.0, 620), route('a', 12.34, 500), '(−2.3 km, +120 m vs main)'],
        ['longer with less gain', route('b', 15.06, 380.4), route('a', 12.0, 500), '(+3.1 km, −120 m vs main)'],
        ['the same', route('b', 12.3, 500), route('a', 12.3, 500), '(±0.0 km, ±0 m vs main)'],
        ['below the last place shown', route('b', 12.32, 500.4), route('a', 12.3, 500), '(±0.0 km, ±0 m vs main)'],
        ['missing values count as 0', route('b', null, null), route('a', 4.5, 90), '(−4.5 km, −90 m vs main)'],
        ['missing on the main route', route('b', 2, 10), route('a', null, null), '(+2.0 km, +10 m vs main)'],
    ])('%s', (_, variant, main, expected) => {
        expect(variantDifference(variant, main, 'vs main')).toBe(expected);
    });

    it('signs with the minus sign, never a hyphen', () => {
        expect(signedDifference(-2.34, 1)).toBe('\u22122.3');
    });
});

describe('a route row line', () => {
    const main = route('main', 12.34, 500);
    it.each([
        ['distance and gain', route('x', 12.345, 499.6), [], '12.3 km · +500 m'],
        ['no distance', route('x', null, 80), [], '+80 m'],
        ['no gain', route('x', 3, null), [], '3.0 km'],
        ['nothing known', route('x', null, null), [], ''],
        ['a variant', route('b', 10, 620, 'main'), [main], '10.0 km · +620 m (−2.3 km, +120 m vs main)'],
        ['a variant whose main route was removed', route('b', 10, 620, 'gone'), [main], '10.0 km · +620 m'],
    ])('%s', (_, row, others, expected) => {
        expect(routeLine(row, [row, ...others], 'vs main')).toBe(expected);
    });
});

describe('the main routes a row may choose', () => {
    it('offers every other route that is not itself a variant, and keeps its own main route', () => {
        const routes = [route('a', 1, 1), route('b', 1, 1, 'a'), route('c', 1, 1), route('d', 1, 1, 'b')];
        const ids = (row: CloudRoute) => mainRouteChoices(row, routes).map((choice) => choice.id);
        expect(ids(routes[0])).toEqual(['c']);
        expect(ids(routes[1])).toEqual(['a', 'c']);
        expect(ids(routes[3])).toEqual(['a', 'b', 'c']);
    });
});
