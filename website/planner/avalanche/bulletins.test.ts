// Bulletins and micro-regions over the loopback fixture server: language fallback, what is kept for the run,
// the lookup along a route, the danger map, and a second run served offline from the stored responses.
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { localDate, routePoint, sceneLevel } from '../../../tests/services/generators/avalanche.js';
import { useFixtureServer } from './test/services';

type Modules = typeof import('./bulletins') & typeof import('./sources');

const fixture = useFixtureServer();
let modules: Modules;

/** A fresh run of the program: the tool's memory is empty, the offline store keeps what it holds. */
async function newRun(): Promise<Modules> {
    vi.resetModules();
    return { ...(await import('./bulletins')), ...(await import('./sources')) };
}

/** Three days from today; which has level 3, 4 or no bulletin follows the fixture's rule. */
const days = [0, 1, 2].map((offset) => localDate(offset));
const dayWith = (level: number | undefined) => days.find((day) => sceneLevel(day) === level)!;
const bulletinRequests = () =>
    fixture.services.requests.filter((r) => r.url.includes('/eaws_bulletins/')).map((r) => r.url);

beforeEach(async () => {
    modules = await newRun();
});

describe('bulletins of a region', () => {
    it('reads the language version when there is one, else the file without language', async () => {
        const day = dayWith(3);
        const [ca] = await modules.bulletinsOf('ES-CT-L', day, 'ca');
        expect(ca.avalancheActivity?.highlights).toBe('Perill 3 a partir de 1400 m.');
        const [en] = await modules.bulletinsOf('ES-CT-L', day, 'en');
        expect(en.avalancheActivity?.highlights).toContain('file without language');
        expect(bulletinRequests()).toEqual([
            `/avalanche/eaws_bulletins/${day}/${day}-ES-CT-L.ca.json`,
            `/avalanche/eaws_bulletins/${day}/${day}-ES-CT-L.en.json`,
            `/avalanche/eaws_bulletins/${day}/${day}-ES-CT-L.json`,
        ]);
    });

    it.each([
        ['a bulletin', () => dayWith(3), 2],
        ['"no bulletin" (404)', () => dayWith(undefined), 0],
    ])('keeps %s for the run: asked once', async (_case, day, count) => {
        expect(await modules.bulletinsOf('ES-CT-L', day(), 'ca')).toHaveLength(count);
        const asked = bulletinRequests().length;
        expect(await modules.bulletinsOf('ES-CT-L', day(), 'ca')).toHaveLength(count);
        expect(bulletinRequests()).toHaveLength(asked);
    });

    it.each(['500', 'drop'] as const)('a failure (%s) is not kept: it rejects and is asked again', async (mode) => {
        const day = dayWith(3);
        fixture.services.fail('/avalanche/eaws_bulletins', mode);
        await expect(modules.bulletinsOf('ES-CT-L', day, 'ca')).rejects.toThrow();
        fixture.services.reset();
        expect(await modules.bulletinsOf('ES-CT-L', day, 'ca')).toHaveLength(2);
    });

    it('a language file that fails does not make a missing file without language "no bulletin"', async () => {
        const day = dayWith(undefined);
        fixture.services.fail(`/avalanche/eaws_bulletins/${day}/${day}-ES-CT-L.ca.json`, '500', 1);
        await expect(modules.bulletinsOf('ES-CT-L', day, 'ca')).rejects.toThrow();
        expect(await modules.bulletinsOf('ES-CT-L', day, 'ca')).toEqual([]);
    });

    it('micro-regions: a list and a 404 are kept, a failure is asked again', async () => {
        expect((await modules.microRegionsOf('ES-CT-L')).map((f) => f.properties.id)).toEqual([
            'ES-CT-L-04',
            'ES-CT-L-01',
        ]);
        expect(await modules.microRegionsOf('FR')).toEqual([]);
        fixture.services.fail('/avalanche/micro-regions', '500');
        expect(await modules.microRegionsOf('ES-CT-L')).toHaveLength(2);
        expect(await modules.microRegionsOf('FR')).toEqual([]);
        await expect(modules.microRegionsOf('ES-CT')).rejects.toThrow();
        fixture.services.reset();
        expect(await modules.microRegionsOf('ES-CT')).toHaveLength(1);
    });

    it('callers at the same time share one request', async () => {
        const day = dayWith(4);
        await Promise.all([1, 2, 3].map(() => modules.bulletinsOf('ES-CT-L', day, 'ca')));
        expect(bulletinRequests()).toHaveLength(1);
    });
});

describe('bulletins along a route', () => {
    const route = [0, 1000, 2000, 3000].map(routePoint);

    it('finds the micro-region of the route, names it from the table, and looks points up', async () => {
        const lookup = await modules.bulletinsAlongRoute(route, dayWith(4), 'en');
        expect(lookup.failed).toEqual([]);
        expect(lookup.regions.map((r) => [r.regionID, r.name, r.level])).toEqual([
            ['ES-CT-L-04', 'Aran - Franja Nord Pallaresa', 4],
        ]);
        expect(lookup.at(42.7, 0.75)).toMatchObject({
            regionID: 'ES-CT-L-01',
            name: 'Aran Nord <b>west</b>',
            level: 2,
        });
        expect(lookup.at(42.7, 0.95)).toBeUndefined(); // the hole of ES-CT-L-04
        expect(lookup.at(42.7, 1.1)).toBeUndefined(); // ES-CT-PA has no bulletin
        expect(lookup.regions).toHaveLength(1); // later look-ups do not enter the route's list
    });

    it('a region that fails is named, and found once it answers; a day without bulletins finds none', async () => {
        fixture.services.fail('/avalanche/micro-regions/ES-CT-L', '500');
        const lookup = await modules.bulletinsAlongRoute(route, dayWith(3), 'en');
        expect(lookup).toMatchObject({ regions: [], failed: ['ES-CT-L'] });
        expect(lookup.at(route[0].lat, route[0].lon)).toBeUndefined();
        fixture.services.reset();
        expect((await modules.bulletinsAlongRoute(route, dayWith(3), 'en')).regions).toHaveLength(1);
        expect(await modules.bulletinsAlongRoute(route, dayWith(undefined), 'en')).toMatchObject({
            regions: [],
            failed: [],
        });
    });

    it('a region without micro-regions is not counted as failing when its bulletins fail', async () => {
        fixture.services.fail('/avalanche/eaws_bulletins', '500');
        const lookup = await modules.bulletinsAlongRoute(route, dayWith(3), 'en');
        expect(lookup).toMatchObject({ regions: [], failed: ['ES-CT', 'ES-CT-L'] });
    });

    it('the danger map colours the micro-regions with a level, leaving out Spain in a wide view', async () => {
        const day = dayWith(3);
        const map = await modules.dangerMapOfDay([0.6, 42.5, 1.3, 42.9], day, 'ca');
        expect(map.features.map((f) => f.properties)).toEqual([
            { id: 'ES-CT-L-04', level: 3, color: '#ff9900' },
            { id: 'ES-CT-L-01', level: 2, color: '#ffff00' },
        ]);
        expect(map.features[0].geometry.type).toBe('Polygon');
        fixture.services.reset();
        await (await newRun()).dangerMapOfDay([-4, 41, 4, 43], day, 'ca');
        const regionsAsked = fixture.services.requests
            .map((r) => /micro-regions\/(.+)_micro/.exec(r.url)?.[1])
            .filter(Boolean);
        expect(regionsAsked).not.toContain('ES');
        expect(regionsAsked).toEqual(expect.arrayContaining(['ES-CT', 'ES-CT-L', 'AD', 'FR']));
    });
});

describe('offline', () => {
    it('a second run without network is served what the first stored', async () => {
        const box: [number, number, number, number] = [0.85, 42.65, 0.95, 42.75];
        const [today, tomorrow] = [days[0], days[1]];
        expect(await modules.preloadAvalancheBulletins(box, [today, tomorrow], 'ca')).toEqual([
            'ES-CT',
            'ES-CT-L',
            'FR',
        ]);
        // Responses are stored in the background after each reply.
        const { getStoredResponse } = await import('../../map/offline/store');
        const kept = [
            'https://regions.avalanches.org/micro-regions/ES-CT-L_micro-regions.geojson.json',
            ...[today, tomorrow]
                .filter((day) => sceneLevel(day) !== undefined)
                .map((day) => `https://static.avalanche.report/eaws_bulletins/${day}/${day}-ES-CT-L.ca.json`),
        ];
        await expect
            .poll(async () => (await Promise.all(kept.map(getStoredResponse))).every((stored) => stored !== undefined))
            .toBe(true);

        fixture.services.fail('/', 'drop');
        const offline = await newRun();
        for (const day of [today, tomorrow]) {
            const lookup = await offline.bulletinsAlongRoute([routePoint(500)], day, 'ca');
            expect(lookup.regions.map((r) => r.level)).toEqual(sceneLevel(day) ? [sceneLevel(day)] : []);
            // "No bulletin" (a 404) was never stored: offline it cannot be told from a failure.
            expect(lookup.failed).toEqual(sceneLevel(day) ? ['ES-CT', 'FR'] : ['ES-CT', 'ES-CT-L', 'FR']);
        }
    });
});
