import { readFileSync } from 'node:fs';
import { get } from 'svelte/store';
import { beforeEach, describe, expect, it } from 'vitest';
import { freshDatabase, until } from '../../store/test/helpers';
import type { Database } from '../../store/db';
import type { OverpassReply } from './overpass-query';
import { createPoiFeatures, EXPIRATION_TIME, expiredQueries, storeOverpassData, type PoiFeature } from './poi-store';

const fixture = (name: string): OverpassReply =>
    JSON.parse(readFileSync(new URL(`../../../tests/services/fixtures/overpass/${name}`, import.meta.url), 'utf8'));

// The answer for the tile over central Barcelona (x 2072, y 1529 at zoom 12); one fountain lies east of it.
const tile = { x: 2072, y: 1529 };
const now = Date.UTC(2026, 11, 14, 12);
const HOUR = 3600_000;

let database: Database;
beforeEach(() => {
    database = freshDatabase();
});

const stored = async (query?: string) =>
    (await database.overpassdata.toArray())
        .filter((row) => query === undefined || row.query === query)
        .map((row) => row.id)
        .sort();

describe('storeOverpassData', () => {
    it('marks every asked query answered and stores each element under every query it matches', async () => {
        await storeOverpassData(database, tile, ['water', 'bakery', 'hut'], fixture('barcelona.json'), now);
        expect((await database.overpasstiles.toArray()).map((row) => [row.query, row.x, row.y, row.time])).toEqual([
            ['bakery', 2072, 1529, now],
            ['hut', 2072, 1529, now],
            ['water', 2072, 1529, now],
        ]);
        // Not the dry spring, the restaurant or the toilets.
        expect(await stored('water')).toEqual([2400002, 2400003, 2400005, 2400007]);
        expect(await stored('bakery')).toEqual([2400001]);
        const way = (await database.overpassdata.get(['water', 2400005]))!.poi as PoiFeature;
        expect(way.geometry.coordinates).toEqual([2.172, 41.401]);
        expect(way.properties).toMatchObject({
            id: 2400005,
            lat: 41.401,
            lon: 2.172,
            query: 'water',
            icon: 'overpass-water',
            type: 'way',
        });
        expect(way.properties.tags.name).toBe("Punt d'aigua del Parc");
    });

    it("replaces the query's points inside the tile on a refresh, and leaves other tiles and queries alone", async () => {
        await storeOverpassData(database, tile, ['water', 'bakery'], fixture('barcelona.json'), now);
        await storeOverpassData(database, tile, ['water'], fixture('barcelona-updated.json'), now + 200 * HOUR);
        // The fountain 2400002 is gone, 2400009 is new; 2400007 lies in the next tile east and stays.
        expect(await stored('water')).toEqual([2400003, 2400005, 2400007, 2400009]);
        expect(await stored('bakery')).toEqual([2400001]);
        expect((await database.overpasstiles.get(['water', 2072, 1529]))?.time).toBe(now + 200 * HOUR);
        expect((await database.overpasstiles.get(['bakery', 2072, 1529]))?.time).toBe(now);
    });

    it('stores nothing for a reply without an element list', async () => {
        await storeOverpassData(
            database,
            tile,
            ['water'],
            { remark: 'runtime error: Query timed out' } as OverpassReply,
            now,
        );
        expect(await database.overpasstiles.count()).toBe(0);
        expect(await database.overpassdata.count()).toBe(0);
    });

    it('marks a query that found nothing as answered', async () => {
        await storeOverpassData(database, tile, ['summit'], fixture('barcelona.json'), now);
        expect(await database.overpasstiles.count()).toBe(1);
        expect(await database.overpassdata.count()).toBe(0);
    });
});

describe('expiredQueries', () => {
    it.each([
        ['never asked', undefined, ['water', 'bakery']],
        ['answered two days ago', now - 48 * HOUR, ['bakery']],
        ['answered just under a week ago', now - EXPIRATION_TIME + 1, ['bakery']],
        ['answered a week ago', now - EXPIRATION_TIME, ['water', 'bakery']],
        ['answered eight days ago', now - 192 * HOUR, ['water', 'bakery']],
    ])('water %s', async (_, time, expected) => {
        if (time !== undefined) await database.overpasstiles.put({ ...tile, query: 'water', time });
        await database.overpasstiles.put({ x: 2073, y: 1529, query: 'bakery', time: now });
        expect(await expiredQueries(database, tile, ['water', 'bakery'], now)).toEqual(expected);
    });
});

describe('poiFeatures', () => {
    it('follows the table', async () => {
        const features = createPoiFeatures(database);
        const ids: number[][] = [];
        const unsubscribe = features.subscribe((collection) =>
            ids.push(collection.features.map((f) => f.properties.id)),
        );
        await storeOverpassData(database, tile, ['bakery'], fixture('barcelona.json'), now);
        await until(() => get(features).features.length === 1, 'stored point');
        expect(get(features).features[0].properties).toMatchObject({ id: 2400001, query: 'bakery' });
        unsubscribe();
        expect(ids[0]).toEqual([]);
    });
});
