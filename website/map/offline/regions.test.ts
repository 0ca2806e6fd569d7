import { readFileSync } from 'node:fs';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { loadOfflineRegions, regionName, regionOutlinePath, regionShape, type OfflineRegion } from './regions';
import { shapeTiles } from './tiling';
import { SOURCE_CREDIT } from './make-regions';

const file = JSON.parse(readFileSync(new URL('../../static/offline-regions.json', import.meta.url), 'utf8')) as {
    source: string;
    regions: OfflineRegion[];
};
const andorra = file.regions.find((r) => r.id === 'andorra')!;

afterEach(() => vi.unstubAllGlobals());

describe('the regions file', () => {
    it('holds the 26 regions in their groups and order, each with three names and a usable outline', () => {
        expect(file.source).toBe(SOURCE_CREDIT);
        expect(file.regions.map((r) => r.id)).toEqual([
            'pirineu-oriental',
            'pirineu-central',
            'pirineu-occidental',
            'pirineus',
            'picos-europa',
            'sierra-nevada',
            'gredos-guadarrama',
            'montseny-montserrat',
            'catalunya',
            'aragon',
            'navarra',
            'pais-vasco',
            'la-rioja',
            'cantabria',
            'asturias',
            'galicia',
            'castilla-y-leon',
            'madrid',
            'castilla-la-mancha',
            'extremadura',
            'valencia',
            'murcia',
            'andalucia',
            'illes-balears',
            'canarias',
            'andorra',
        ]);
        expect(file.regions.map((r) => r.group)).toEqual([
            ...Array(8).fill('mountains'),
            ...Array(17).fill('communities'),
            'countries',
        ]);
        for (const region of file.regions) {
            expect(Object.keys(region.name).sort()).toEqual(['ca', 'en', 'es']);
            expect(region.polygons.length).toBeLessThanOrEqual(8);
            const [w, s, e, n] = regionShape(region).bounds;
            expect(w).toBeLessThan(e);
            expect(s).toBeLessThan(n);
            expect(shapeTiles(regionShape(region), 10).length).toBeGreaterThan(0);
        }
    });
});

describe('region helpers', () => {
    it.each([
        ['ca', 'Castella i Lleó'],
        ['es', 'Castilla y León'],
        ['en', 'Castile and León'],
        ['pt-BR', 'Castile and León'],
        ['fr', 'Castile and León'],
    ])('names in %s', (language, name) => {
        expect(
            regionName(
                file.regions.find((r) => r.id === 'castilla-y-leon')!,
                language,
            ),
        ).toBe(name);
    });

    it('fits the outline into its box, centred', () => {
        const square: OfflineRegion = {
            id: 'sq',
            group: 'countries',
            name: { ca: '', es: '', en: '' },
            polygons: [
                [
                    [
                        [0, 0],
                        [1, 0],
                        [1, 1],
                        [0, 1],
                        [0, 0],
                    ],
                ],
            ],
        };
        // At the equator a 1° square fills the 52-unit inner box.
        expect(regionOutlinePath(square)).toBe('M6.0,58.0L58.0,58.0L58.0,6.0L6.0,6.0L6.0,58.0Z');
        expect(regionOutlinePath(andorra).startsWith('M')).toBe(true);
        expect(regionOutlinePath(file.regions.find((r) => r.id === 'canarias')!).match(/M/g)).toHaveLength(8);
    });

    it('loads the file once, and tries again after a failure', async () => {
        const replies = [new Response('', { status: 503 }), Response.json(file), Response.json({ regions: [] })];
        const fetch = vi.fn(async () => replies.shift()!);
        vi.stubGlobal('fetch', fetch);
        await expect(loadOfflineRegions()).rejects.toThrow('regions: 503');
        expect(await loadOfflineRegions()).toHaveLength(26);
        expect(await loadOfflineRegions()).toHaveLength(26);
        expect(fetch).toHaveBeenCalledTimes(2);
    });
});
