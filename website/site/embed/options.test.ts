import { describe, expect, it } from 'vitest';
import { basemapStyles } from '../../catalogue';
import { PUBLIC_MAPTILER_KEY } from '../../settings/build';
import { cameraOf, embeddingCode, openInEditorLink } from './links';
import {
    allowedEmbeddingBasemaps,
    convertOldEmbeddingOptions,
    defaultEmbeddingOptions,
    embeddingOptionsFromAddress,
    getCleanedEmbeddingOptions,
    getFilesFromEmbeddingOptions,
    getGoogleDriveFileURL,
    getMergedEmbeddingOptions,
    MAX_PROFILE_HEIGHT,
    MIN_PROFILE_HEIGHT,
    type EmbeddingOptions,
} from './options';

const merged = (options: unknown) => getMergedEmbeddingOptions(options);
const withDefaults = (change: (options: EmbeddingOptions) => void): EmbeddingOptions => {
    const options = structuredClone(defaultEmbeddingOptions);
    change(options);
    return options;
};

describe('merging options', () => {
    it('offers every basemap of the catalogue but the Ordnance Survey one', () => {
        expect(allowedEmbeddingBasemaps).toHaveLength(29);
        expect(allowedEmbeddingBasemaps).toEqual(Object.keys(basemapStyles).filter((id) => id !== 'ordnanceSurvey'));
    });

    it.each<[string, unknown, EmbeddingOptions]>([
        ['nothing', {}, defaultEmbeddingOptions],
        ['one basemap', { basemap: 'openTopoMap' }, withDefaults((o) => (o.basemap = 'openTopoMap'))],
        [
            'a nested field, keeping its siblings',
            { elevation: { temp: true } },
            withDefaults((o) => (o.elevation.temp = true)),
        ],
        [
            'lists replace the default',
            { files: ['https://a.test/1.gpx', 'http://b.test/x/2.gpx'], ids: ['abc-DEF_1'] },
            withDefaults((o) => {
                o.files = ['https://a.test/1.gpx', 'http://b.test/x/2.gpx'];
                o.ids = ['abc-DEF_1'];
            }),
        ],
        [
            'enumerations and booleans',
            {
                distanceUnits: 'nautical',
                velocityUnits: 'pace',
                temperatureUnits: 'fahrenheit',
                theme: 'dark',
                distanceMarkers: true,
                elevation: { fill: 'slope', show: false },
            },
            withDefaults((o) => {
                o.distanceUnits = 'nautical';
                o.velocityUnits = 'pace';
                o.temperatureUnits = 'fahrenheit';
                o.theme = 'dark';
                o.distanceMarkers = true;
                o.elevation.fill = 'slope';
                o.elevation.show = false;
            }),
        ],
        ['not a record', ['basemap', 'openTopoMap'], defaultEmbeddingOptions],
        ['a number', 42, defaultEmbeddingOptions],
    ])('merges %s', (_, options, expected) => {
        expect(merged(options)).toEqual(expected);
    });

    it('never hands out the defaults themselves', () => {
        const options = merged({});
        options.elevation.height = 1;
        options.files.push('https://a.test/x.gpx');
        expect(defaultEmbeddingOptions.elevation.height).toBe(170);
        expect(defaultEmbeddingOptions.files).toEqual([]);
    });

    // Each row: what a hostile or careless page writes, and what of it is kept.
    it.each<[string, unknown, EmbeddingOptions]>([
        [
            'prototype keys',
            JSON.parse('{"__proto__": {"polluted": true}, "constructor": {"prototype": {"x": 1}}, "prototype": 1}'),
            defaultEmbeddingOptions,
        ],
        [
            'prototype keys inside the profile',
            JSON.parse('{"elevation": {"__proto__": {"show": false}, "hr": true}}'),
            withDefaults((o) => (o.elevation.hr = true)),
        ],
        ['unknown fields', { script: '<img onerror=x>', extra: { a: 1 } }, defaultEmbeddingOptions],
        [
            'addresses that are no web address',
            {
                files: [
                    'javascript:alert(1)',
                    'file:///etc/passwd',
                    'data:text/xml,<gpx/>',
                    '/relative.gpx',
                    42,
                    null,
                    { url: 'https://a.test' },
                    'https://ok.test/a.gpx',
                ],
            },
            withDefaults((o) => (o.files = ['https://ok.test/a.gpx'])),
        ],
        ['a text instead of a list', { files: 'https://a.test/x.gpx', ids: 'abc' }, defaultEmbeddingOptions],
        [
            'drive ids that would leave their path',
            { ids: ['../../other?x=1', 'a/b', 'a b', '', 7, 'good_ID-1'] },
            withDefaults((o) => (o.ids = ['good_ID-1'])),
        ],
        [
            'values outside their enumeration',
            {
                basemap: 'ordnanceSurvey',
                theme: 'hacker',
                distanceUnits: 'parsecs',
                velocityUnits: true,
                elevation: { fill: 'rainbow' },
            },
            defaultEmbeddingOptions,
        ],
        ['a basemap that is no catalogue id', { basemap: 'satellite' }, defaultEmbeddingOptions],
        [
            'texts and numbers instead of booleans',
            { distanceMarkers: 'true', directionMarkers: 1, elevation: { show: 'false', controls: 0 } },
            defaultEmbeddingOptions,
        ],
        ['a key that is no text', { key: { toString: 'x' } }, defaultEmbeddingOptions],
        ['a profile that is no record', { elevation: [true] }, defaultEmbeddingOptions],
        ['a profile that is null', { elevation: null }, defaultEmbeddingOptions],
    ])('leaves out %s', (_, options, expected) => {
        const result = merged(options);
        expect(result).toEqual(expected);
        expect(({} as Record<string, unknown>).polluted).toBeUndefined();
        expect(Object.getPrototypeOf(result)).toBe(Object.prototype);
        expect(Object.getPrototypeOf(result.elevation)).toBe(Object.prototype);
    });

    it.each<[unknown, number]>([
        [250, 250],
        [99.6, 100],
        [0, MIN_PROFILE_HEIGHT],
        [-500, MIN_PROFILE_HEIGHT],
        [1e9, MAX_PROFILE_HEIGHT],
        [Infinity, 170],
        [NaN, 170],
        ['300', 170],
        [null, 170],
    ])('takes the profile height %s as %s', (height, expected) => {
        expect(merged({ elevation: { height } }).elevation.height).toBe(expected);
    });
});

describe('cleaning options', () => {
    it.each<[string, Parameters<typeof getCleanedEmbeddingOptions>[0], object]>([
        ['the defaults to nothing', defaultEmbeddingOptions, {}],
        ['missing values', { files: undefined, basemap: 'openTopoMap' }, { basemap: 'openTopoMap' }],
        [
            'a nested record to its changes',
            withDefaults((o) => (o.elevation.temp = true)),
            { elevation: { temp: true } },
        ],
        ['an unchanged nested record away', { elevation: { ...defaultEmbeddingOptions.elevation } }, {}],
        ['lists that differ', { files: ['https://a.test/x.gpx'], ids: [] }, { files: ['https://a.test/x.gpx'] }],
        ['a key of its own', { key: 'own-key' }, { key: 'own-key' }],
    ])('cleans %s', (_, options, expected) => {
        expect(getCleanedEmbeddingOptions(options)).toEqual(expected);
    });

    it('drops the build’s own map key', () => {
        const cleaned = getCleanedEmbeddingOptions({ key: PUBLIC_MAPTILER_KEY, theme: 'dark' });
        expect(cleaned).toEqual({ theme: 'dark' });
    });

    it('merges back to the same options', () => {
        const options = withDefaults((o) => {
            o.basemap = 'openHikingMap';
            o.files = ['https://a.test/x.gpx'];
            o.elevation = { ...o.elevation, height: 300, speed: true, fill: 'surface' };
            o.theme = 'light';
            o.key = 'k1';
        });
        const cleaned = getCleanedEmbeddingOptions(options);
        expect(merged(JSON.parse(JSON.stringify(cleaned)))).toEqual(options);
    });
});

describe('files of the options', () => {
    it('lists the addresses, then one drive address per id', () => {
        const files = getFilesFromEmbeddingOptions({ files: ['https://a.test/1.gpx'], ids: ['id_1', 'id-2'] });
        expect(files).toEqual(['https://a.test/1.gpx', getGoogleDriveFileURL('id_1'), getGoogleDriveFileURL('id-2')]);
        const drive = new URL(files[1]);
        expect(drive.pathname).toBe('/drive/v3/files/id_1');
        expect(drive.searchParams.get('alt')).toBe('media');
        expect(drive.searchParams.has('key')).toBe(true);
    });

    it('keeps the id inside its path segment', () => {
        expect(new URL(getGoogleDriveFileURL('a/../b?c#d')).pathname).toBe('/drive/v3/files/a%2F..%2Fb%3Fc%23d');
    });
});

describe('the page address', () => {
    const params = (options: string) => new URLSearchParams({ options });

    it.each([
        ['no parameter', new URLSearchParams()],
        ['text that is no JSON', params('{basemap:')],
        ['null', params('null')],
    ])('shows nothing with %s', (_, search) => {
        expect(embeddingOptionsFromAddress(search)).toBeUndefined();
    });

    it('merges what the parameter holds', () => {
        const options = embeddingOptionsFromAddress(params('{"basemap":"openTopoMap"}'));
        expect(options).toEqual(withDefaults((o) => (o.basemap = 'openTopoMap')));
    });
});

describe('old addresses', () => {
    const convert = (query: string) => convertOldEmbeddingOptions(new URLSearchParams(query));
    const base = { key: PUBLIC_MAPTILER_KEY, files: [], ids: [] };

    it.each<[string, object]>([
        ['embed', base],
        [
            `embed&source=otm&imperial&state=${encodeURIComponent('{"urls":["https://a.test/x.gpx"]}')}`,
            { ...base, basemap: 'openTopoMap', distanceUnits: 'imperial', files: ['https://a.test/x.gpx'] },
        ],
        ['source=satellite', { ...base, basemap: 'libertySatellite' }],
        [
            'source=ohm&running&distance&direction',
            {
                ...base,
                basemap: 'openHikingMap',
                velocityUnits: 'pace',
                distanceMarkers: true,
                directionMarkers: true,
            },
        ],
        ['source=mystery&slope', { ...base, elevation: { fill: 'slope' } }],
        ['source=__proto__', base],
        [`state=${encodeURIComponent('{"ids":["a1","b2"],"urls":[]}')}`, { ...base, ids: ['a1', 'b2'] }],
    ])('converts %s', (query, expected) => {
        expect(convert(query)).toEqual(expected);
    });

    it.each([
        ['not JSON', '{urls:'],
        ['null', 'null'],
        ['a list', '["https://a.test/x.gpx"]'],
        ['lists of the wrong kind', '{"urls":"https://a.test/x.gpx","ids":{"0":"a"}}'],
    ])('ignores a state that is %s', (_, state) => {
        expect(convert(`embed&state=${encodeURIComponent(state)}`)).toEqual(base);
    });

    it('keeps only the entries of the state that are texts; the view checks them again', () => {
        const converted = convert(`state=${encodeURIComponent('{"urls":["javascript:x",3,"https://a.test/y.gpx"]}')}`);
        expect(converted.files).toEqual(['javascript:x', 'https://a.test/y.gpx']);
        expect(merged(converted).files).toEqual(['https://a.test/y.gpx']);
    });
});

describe('the frame code and the editor link', () => {
    it('is the empty record for untouched options', () => {
        const options = getMergedEmbeddingOptions({ key: PUBLIC_MAPTILER_KEY });
        expect(embeddingCode(options)).toBe(
            '<iframe src="/embed?options=%7B%7D" width="100%" height="600px" frameborder="0" style="outline: none;"/>',
        );
    });

    it('carries the cleaned options and the camera', () => {
        const options = getMergedEmbeddingOptions({ basemap: 'openTopoMap', elevation: { show: false } });
        const camera = cameraOf({ lat: 46.123456, lng: 13.987654, zoom: 11.456, bearing: 12.34, pitch: 30.6 });
        const code = embeddingCode(options, camera);
        const src = code.match(/src="([^"]*)"/)![1];
        const url = new URL(src, 'http://site.test');
        expect(JSON.parse(url.searchParams.get('options')!)).toEqual({
            basemap: 'openTopoMap',
            elevation: { show: false },
        });
        expect(url.hash).toBe('#11.46/46.1235/13.9877/12.3/31');
    });

    it.each<[string, string[], string[], string, string]>([
        ['neither files nor ids', [], [], 'en', '/app?'],
        ['neither, in Catalan', [], [], 'ca', '/ca/app?'],
        ['files', ['https://a.test/x.gpx'], [], 'en', `/app?files=${encodeURIComponent('["https://a.test/x.gpx"]')}`],
        ['ids', [], ['a1'], 'de', `/de/app?ids=${encodeURIComponent('["a1"]')}`],
        [
            'both',
            ['https://a.test/x.gpx'],
            ['a1'],
            'en',
            `/app?files=${encodeURIComponent('["https://a.test/x.gpx"]')}&ids=${encodeURIComponent('["a1"]')}`,
        ],
    ])('links the editor with %s', (_, files, ids, language, expected) => {
        expect(openInEditorLink({ files, ids }, language)).toBe(expected);
    });
});
