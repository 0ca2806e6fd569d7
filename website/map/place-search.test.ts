import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { mapLanguage, searchPlaces } from './place-search';
import { startServices, type Services } from './test/support';

describe('map language', () => {
    it.each([
        ['pt-BR', 'pt'],
        ['zh', 'zh-Hans'],
        ['ca', 'ca'],
        ['', 'en'],
        [undefined, 'en'],
    ])('%s → %s', (param, expected) => expect(mapLanguage(param)).toBe(expected));
});

describe('place search', () => {
    let services: Services;
    beforeAll(async () => {
        services = await startServices();
    });
    afterAll(() => services.close());
    const endpoint = () => services.origin + '/nominatim';

    it('asks the search path with the typed text, five results and the language, and gives point features', async () => {
        const { features } = await searchPlaces('Barcelona & co', 'pt', endpoint());
        expect(services.requests.at(-1)?.url).toBe(
            '/nominatim/search?format=json&q=Barcelona%20%26%20co&limit=5&accept-language=pt',
        );
        const found = await searchPlaces('zermatt', 'de', endpoint());
        expect(found.features).toHaveLength(1);
        expect(found.features[0].geometry).toEqual({ type: 'Point', coordinates: [7.7491, 46.0207] });
        expect(found.features[0].place_name).toBe('Zermatt, Valais, Schweiz');
        expect(features).toEqual([]);
    });

    it.each(['500', 'drop'] as const)('gives no results when the service fails (%s)', async (mode) => {
        services.fail('/nominatim', mode, 1);
        expect((await searchPlaces('zermatt', 'en', endpoint())).features).toEqual([]);
    });
});
