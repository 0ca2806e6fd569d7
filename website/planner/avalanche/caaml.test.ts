import { describe, expect, it } from 'vitest';
import {
    bandBounds,
    compassPoint,
    dangerLevelAt,
    inElevationBand,
    maxDangerLevel,
    problemHasScope,
    problemsAt,
    providerLink,
    treelineElevation,
    type Bulletin,
    type ElevationBand,
} from './caaml';

describe('aspects', () => {
    it.each([
        [0, 'N'],
        [20, 'N'],
        [22.4, 'N'],
        [22.5, 'NE'],
        [30, 'NE'],
        [70, 'E'],
        [180, 'S'],
        [337.5, 'N'],
        [359, 'N'],
        [-45, 'NW'],
        [-90, 'W'],
        [720 + 225, 'SW'],
    ])('%s° faces %s', (aspect, point) => {
        expect(compassPoint(aspect)).toBe(point);
    });
});

describe('elevation bands', () => {
    it.each([
        [43.99, 2200],
        [42.5, 2200],
        [44, 1900],
        [46, 1900],
    ])('the treeline at %s° N lies at %s m', (latitude, elevation) => {
        expect(treelineElevation(latitude)).toBe(elevation);
    });

    it.each<[string, ElevationBand | undefined, number, number, boolean]>([
        ['an absent band holds everywhere', undefined, 0, 46, true],
        ['"treeline" at 46° N: from 1900 m', { lowerBound: 'treeline' }, 1900, 46, true],
        ['"treeline" at 46° N: not at 1899 m', { lowerBound: 'treeline' }, 1899, 46, false],
        ['"treeline" at 42.5° N: not at 2199 m', { lowerBound: 'treeline' }, 2199, 42.5, false],
        ['"treeline" at 42.5° N: from 2200 m', { lowerBound: 'treeline' }, 2200, 42.5, true],
        ['a number as text', { lowerBound: '2000' }, 1999, 46, false],
        ['a number', { upperBound: 2000 }, 2000, 46, true],
        ['an upper bound excludes above', { upperBound: '2000' }, 2001, 46, false],
        ['an empty bound is no bound', { lowerBound: '' }, -10, 46, true],
        ['a blank bound is no bound', { upperBound: '   ' }, 3000, 46, true],
        ['an empty upper bound beside a lower one', { lowerBound: 'treeline', upperBound: '' }, 2500, 42.5, true],
        ['a word is no bound', { lowerBound: 'high' }, 0, 46, true],
        ['a number with trailing text is no bound', { lowerBound: '1800m' }, 0, 46, true],
        ['null is no bound', { lowerBound: null as unknown as string }, -100, 46, true],
    ])('%s', (_case, band, elevation, latitude, inside) => {
        expect(inElevationBand(band, elevation, latitude)).toBe(inside);
    });
});

const bulletin: Bulletin = {
    dangerRatings: [
        { mainValue: 'considerable', elevation: { lowerBound: 'treeline' } },
        { mainValue: 'moderate', elevation: { upperBound: 'treeline' } },
        { mainValue: 'unknown' },
    ],
    avalancheProblems: [
        { problemType: 'wind_slab', aspects: ['N', 'NE'], elevation: { lowerBound: '2000' } },
        { problemType: 'no_distinct_avalanche_problem' },
        { problemType: 'persistent_weak_layers', aspects: [] },
        { problemType: 'favourable_situation', aspects: ['N'] },
        { problemType: 'wet_snow', elevation: { upperBound: '' } },
    ],
};

describe('what a bulletin says at a place', () => {
    it.each([
        [1800, 46, 2],
        [1900, 46, 3],
        [2100, 42.5, 2],
        [2200, 42.5, 3],
    ])('at %s m and %s° N the danger is %s', (elevation, latitude, level) => {
        expect(dangerLevelAt(bulletin, elevation, latitude)).toBe(level);
    });

    it('the highest rating is the bulletin level; no ratings is 0', () => {
        expect(maxDangerLevel(bulletin)).toBe(3);
        expect(maxDangerLevel({})).toBe(0);
        expect(maxDangerLevel({ dangerRatings: [{ mainValue: 'sunny' }] })).toBe(0);
    });

    it.each([
        [20, 2100, ['wind_slab', 'persistent_weak_layers', 'wet_snow']],
        [30, 2100, ['wind_slab', 'persistent_weak_layers', 'wet_snow']],
        [70, 2100, ['persistent_weak_layers', 'wet_snow']],
        [20, 1900, ['persistent_weak_layers', 'wet_snow']],
    ])('aspect %s° at %s m: %j', (aspect, elevation, types) => {
        expect(problemsAt(bulletin, elevation, aspect, 46).map((p) => p.problemType)).toEqual(types);
    });

    it('a problem has a scope when it names aspects or a real bound', () => {
        const scopes = bulletin.avalancheProblems!.map(problemHasScope);
        expect(scopes).toEqual([true, false, false, true, false]);
        expect(bandBounds({ lowerBound: 'treeline', upperBound: ' ' })).toEqual({ lower: 'treeline' });
        expect(bandBounds({ lowerBound: 1800, upperBound: '2400' })).toEqual({ lower: '1800', upper: '2400' });
    });
});

describe('the provider link', () => {
    it.each([
        ['https://lauegi.example/bulletin', 'https://lauegi.example/bulletin'],
        ['http://avalanche.example', 'http://avalanche.example/'],
        ['javascript:alert(1)', undefined],
        ['JAVASCRIPT:alert(1)', undefined],
        ['data:text/html,<b>x</b>', undefined],
        ['/relative/page', undefined],
        ['', undefined],
    ])('%s gives %s', (website, url) => {
        expect(providerLink({ source: { provider: { name: 'P', website } } })?.url).toBe(url);
    });
});
