import { describe, expect, it } from 'vitest';
import { parseQuery } from '../../../tests/services/handlers/overpass.js';
import { buildOverpassQuery, overpassString, poiMatchesQuery } from './overpass-query';

const box: [number, number, number, number] = [2.109375, 41.376808, 2.197265, 41.442726];

describe('buildOverpassQuery', () => {
    it.each([
        [
            'water: one statement per listed value, then the spring',
            ['water'],
            'nwr["amenity"="drinking_water"];nwr["amenity"="water_point"];nwr["natural"="spring"]["drinking_water"="yes"];',
        ],
        [
            'bus stop: the listed key varies, the other filter stays',
            ['bus-stop'],
            'nwr["public_transport"="stop_position"]["bus"="yes"];nwr["public_transport"="platform"]["bus"="yes"];',
        ],
        ['several queries in order', ['bakery', 'toilets'], 'nwr["shop"="bakery"];nwr["amenity"="toilets"];'],
        ['an unknown id adds nothing', ['bakery', 'no-such-query'], 'nwr["shop"="bakery"];'],
    ])('%s', (_, ids, statements) => {
        expect(buildOverpassQuery(box, ids)).toBe(
            `[bbox:41.376808,2.109375,41.442726,2.197265][out:json];(${statements});out center;`,
        );
    });

    it('writes keys and values as string literals an Overpass server reads back unchanged', () => {
        const hostile = ['a"];out;nwr["x', 'back\\slash', 'line\nbreak\ttab', 'plain'];
        for (const text of hostile) {
            const parsed = parseQuery(
                `[bbox:1,2,3,4][out:json];(nwr[${overpassString(text)}=${overpassString(text)}];);out center;`,
            );
            expect(parsed?.statements).toEqual([[[text, text]]]);
        }
    });
});

describe('poiMatchesQuery', () => {
    it.each([
        ['water', { amenity: 'drinking_water' }, true],
        ['water', { amenity: 'water_point', name: 'x' }, true],
        ['water', { natural: 'spring', drinking_water: 'yes' }, true],
        ['water', { natural: 'spring', drinking_water: 'no' }, false],
        ['water', { natural: 'spring' }, false],
        ['bus-stop', { public_transport: 'platform', bus: 'yes' }, true],
        ['bus-stop', { public_transport: 'platform' }, false],
        ['bakery', { shop: 'butcher' }, false],
        ['bakery', undefined, false],
        ['no-such-query', { shop: 'bakery' }, false],
    ])('%s with %j: %s', (query, tags, matches) => {
        expect(poiMatchesQuery({ tags }, query)).toBe(matches);
    });
});
