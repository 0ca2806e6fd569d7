import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { startServices, type Services } from 'services';
import type { TrackPoint } from 'gpx';
import { appSettings } from '../../store/settings/app-settings';
import { provideToast, type Toast } from '../../shell/ports/toast';
import { provideElevationLookup } from '../../store/ports/terrain';
import { brouterRequestUrl, parseBRouterReply, parseWayTags } from './brouter';
import { graphhopperRequestBody, parseGraphHopperReply } from './graphhopper';
import { plainServerText, RoutingError, RoutingUnavailable, routingErrorMessage } from './errors';
import { setRoutingTimeout } from './request';
import { computeRoute, resetOfflineNotice, routeOrFallback, setRoutingEndpoints } from './route';
import { straightLineRoute } from './straight-line';

const A = { lat: 45.1, lon: 5.7 };
const B = { lat: 45.105, lon: 5.705 };
const C = { lat: 45.11, lon: 5.7 };

let services: Services;
const toasts: [string, string][] = [];
const recorder: Toast = {
    success: (t) => void toasts.push(['success', t]),
    error: (t) => void toasts.push(['error', t]),
    info: (t) => void toasts.push(['info', t]),
    warning: (t) => void toasts.push(['warning', t]),
};

/** Points the client at the fixture engine; `kind` selects an answer on demand. */
function engines(kind = '', graphhopper = false) {
    const base = `${services.origin}/routing${kind ? '/' + kind : ''}`;
    setRoutingEndpoints({ brouter: `${base}/brouter`, graphhopper: graphhopper ? `${base}/graphhopper` : '' });
}

const extensionsOf = (points: TrackPoint[]) => points.map((p) => p.getExtensions());

beforeAll(async () => {
    services = await startServices();
    provideToast(recorder);
});
afterAll(async () => {
    setRoutingEndpoints(undefined);
    provideElevationLookup(undefined);
    await services.close();
});
beforeEach(() => {
    services.reset();
    toasts.length = 0;
    resetOfflineNotice();
    provideElevationLookup(async (points) => points.map((_, i) => (i % 2 ? undefined : 500 + i)));
    appSettings.routing.set(true);
    appSettings.routingProfile.set('bike');
    appSettings.privateRoads.set(false);
});
afterEach(() => setRoutingTimeout(undefined));

describe('requests', () => {
    it('writes the BRouter address longitude first with 8 decimals, nothing encoded', () => {
        expect(brouterRequestUrl('https://engine/brouter', [A, { lat: -0.5, lon: 170 }], 'trekking')).toBe(
            'https://engine/brouter?lonlats=5.70000000,45.10000000|170.00000000,-0.50000000&profile=trekking&format=geojson&alternativeidx=0',
        );
    });

    it.each([
        [
            'motorbike',
            false,
            { custom_model: { priority: [{ if: 'road_access == PRIVATE', multiply_by: '0.0' }] }, 'ch.disable': true },
        ],
        [
            'foot',
            false,
            {
                custom_model: { priority: [{ if: 'foot_road_access == PRIVATE', multiply_by: '0.0' }] },
                'ch.disable': true,
            },
        ],
        [
            'mtb',
            false,
            {
                custom_model: { priority: [{ if: 'bike_road_access == PRIVATE', multiply_by: '0.0' }] },
                'ch.disable': true,
            },
        ],
        ['motorbike', true, {}],
    ])('GraphHopper body for %s, private roads %s', (profile, privateRoads, extra) => {
        const body = graphhopperRequestBody([A, B], profile, privateRoads);
        expect(JSON.stringify(body)).toBe(
            JSON.stringify({
                points: [
                    [5.7, 45.1],
                    [5.705, 45.105],
                ],
                profile,
                elevation: true,
                points_encoded: false,
                details: ['road_class', 'surface', 'hike_rating', 'mtb_rating'],
                ...extra,
            }),
        );
    });

    it.each([
        ['bike', 'trekking'],
        ['racing_bike', 'fastbike'],
        ['gravel_bike', 'gravel'],
        ['mountain_bike', 'mtb'],
        ['foot', 'hiking-mountain'],
        ['motorcycle', 'car-fast'],
        ['water', 'river'],
        ['railway', 'rail'],
        ['skateboard', 'trekking'],
    ])('without GraphHopper, %s goes to BRouter as %s', async (key, profile) => {
        engines();
        await computeRoute([A, B], key);
        expect(new URL(services.origin + services.requests[0].url).searchParams.get('profile')).toBe(profile);
    });

    it.each([
        ['water', 'GET', 'river'],
        ['railway', 'GET', 'rail'],
        ['motorcycle', 'POST', 'motorbike'],
        ['unknown', 'POST', 'bike'],
    ])('with GraphHopper configured, %s is sent by %s as %s', async (key, method, profile) => {
        engines('', true);
        await computeRoute([A, B], key);
        const request = services.requests[0];
        expect(request.method).toBe(method);
        expect(request.url).toContain(method === 'GET' ? `profile=${profile}` : '/graphhopper');
    });
});

describe('replies', () => {
    it('BRouter points carry the tags of their way, the closing point those of the next', async () => {
        engines();
        const points = await computeRoute([A, C], 'bike');
        const tags = extensionsOf(points);
        const middle = Math.floor((points.length - 1) / 2);
        expect(tags[0]).toEqual({ highway: 'track', surface: 'gravel' });
        expect(tags[middle - 1]).toEqual({ highway: 'track', surface: 'gravel' });
        const path = { highway: 'path', surface: 'ground', mtb_scale: '2', sac_scale: 'mountain_hiking' };
        expect(tags[middle]).toEqual(path);
        expect(tags.at(-2)).toEqual(path);
        expect(tags.at(-1)).toEqual({});
        expect(points.map((p) => p.ele)).toEqual(points.map((_, i) => 1000 + i));
        expect(points[0].attributes).toEqual({ lat: 45.1, lon: 5.7 });
        expect(points.at(-1)!.attributes).toEqual({ lat: 45.11, lon: 5.7 });
    });

    it('a way table of only its header gives points without extensions', async () => {
        engines('untagged');
        const points = await computeRoute([A, B], 'bike');
        expect(points.length).toBeGreaterThan(2);
        expect(points.every((p) => p.extensions === undefined)).toBe(true);
    });

    it.each(['brouter', 'graphhopper'])('%s: unknown elevations stay absent, never 0 m', async (engine) => {
        engines('noele', engine === 'graphhopper');
        const points = await computeRoute([A, B], 'bike');
        expect(points.every((p) => p.ele === undefined)).toBe(true);
    });

    it('GraphHopper details become extensions over their intervals, the last one inclusive', () => {
        const reply = {
            paths: [
                {
                    points: {
                        coordinates: [
                            [5, 45, 1],
                            [5.1, 45, 2],
                            [5.2, 45],
                            [5.3, 45, 4],
                        ],
                    },
                    details: {
                        road_class: [
                            [0, 2, 'track'],
                            [2, 3, 'path'],
                        ],
                        surface: [
                            [0, 1, 'other'],
                            [1, 3, 'asphalt'],
                        ],
                        hike_rating: [[0, 3, 6]],
                        mtb_rating: [
                            [0, 1, 1],
                            [1, 2, 'missing'],
                            [2, 3, 9],
                        ],
                    },
                },
            ],
        };
        const points = parseGraphHopperReply(reply);
        expect(points.map((p) => p.ele)).toEqual([1, 2, undefined, 4]);
        expect(extensionsOf(points)).toEqual([
            { highway: 'track', sac_scale: 'difficult_alpine_hiking', mtb_scale: '0' },
            { highway: 'track', surface: 'asphalt', sac_scale: 'difficult_alpine_hiking' },
            { highway: 'path', surface: 'asphalt', sac_scale: 'difficult_alpine_hiking' },
            { highway: 'path', surface: 'asphalt', sac_scale: 'difficult_alpine_hiking' },
        ]);
    });

    it('a GraphHopper route from the fixture engine carries its details', async () => {
        engines('', true);
        const points = await computeRoute([A, C], 'foot');
        expect(extensionsOf(points)[0]).toEqual({ highway: 'track', surface: 'gravel', sac_scale: 'hiking' });
        expect(extensionsOf(points).at(-1)).toEqual({
            highway: 'path',
            sac_scale: 'demanding_mountain_hiking',
            mtb_scale: '2',
        });
    });

    it.each([
        ['a=b c:d=e', { a: 'b', c_d: 'e' }],
        ['a=b=c=d', { a: 'b' }],
        ['a=1  a=2', { a: '2' }],
        ['', {}],
        ['flag', { flag: '' }],
    ])('way tags %j', (text, expected) => expect(Object.fromEntries(parseWayTags(text))).toEqual(expected));

    it('a BRouter reply without a route is unusable', () => {
        expect(() => parseBRouterReply({ features: [] })).toThrow(RoutingUnavailable);
    });
});

describe('errors', () => {
    it.each([
        ['brouter', 'from', [A, B], 'toolbar.routing.error.from'],
        ['brouter', 'via', [A, B, C], 'toolbar.routing.error.via'],
        ['brouter', 'to', [A, B], 'toolbar.routing.error.to'],
        ['brouter', 'timeout', [A, B], 'toolbar.routing.error.timeout'],
        ['brouter', 'text', [A, B], 'Server error datafile E5_N45.rd5 missing'],
        ['graphhopper', 'from', [A, B], 'toolbar.routing.error.from'],
        ['graphhopper', 'via', [A, B, C], 'toolbar.routing.error.via'],
        ['graphhopper', 'to', [A, B], 'toolbar.routing.error.to'],
        ['graphhopper', 'distance', [A, B], 'toolbar.routing.error.distance'],
        ['graphhopper', 'connection', [A, B], 'toolbar.routing.error.connection'],
        ['graphhopper', 'text', [A, B], 'Internal server error'],
        ['graphhopper', 'nomessage', [A, B], 'HTTP error'],
    ])('%s %s fails with %s', async (engine, kind, points, message) => {
        engines(kind, engine === 'graphhopper');
        const failure = computeRoute(points, 'bike');
        await expect(failure).rejects.toBeInstanceOf(RoutingError);
        await expect(failure).rejects.toThrow(message);
    });

    it('shows server text plain and shortened', () => {
        const shown = plainServerText(`<p>${'x'.repeat(500)}</p>`);
        expect(shown.length).toBe(200);
        expect(shown.endsWith('…')).toBe(true);
        expect(shown).not.toContain('<');
    });

    it('a key shows its English text, other messages unchanged', () => {
        expect(routingErrorMessage(new RoutingError('toolbar.routing.error.connection'))).toBe(
            'No connection found between the points',
        );
        expect(routingErrorMessage(new RoutingError('engine busy'))).toBe('engine busy');
    });
});

describe('fallback', () => {
    const notices = () => toasts.filter(([kind]) => kind === 'info').length;

    it.each([
        ['a dropped connection', 'drop'],
        ['a non-JSON success', 'plain'],
        ['a success without a route', 'noroute'],
    ])('%s falls back to the straight line with one notice per run', async (_name, kind) => {
        if (kind === 'drop') services.fail('/routing', 'drop');
        engines(kind === 'drop' ? '' : kind);
        const first = await routeOrFallback([A, B]);
        const second = await routeOrFallback([A, B]);
        expect(first).toEqual(second);
        expect(first.at(-1)!.attributes).toEqual(B);
        expect(toasts).toEqual([
            [
                'info',
                'No connection: the route is drawn in straight lines between the points (elevations from the saved terrain).',
            ],
        ]);
    });

    it('an engine refusal is passed on, without a notice', async () => {
        engines('connection', true);
        await expect(routeOrFallback([A, B])).rejects.toThrow('toolbar.routing.error.connection');
        expect(notices()).toBe(0);
    });

    it('an engine refusal while the device is offline falls back', async () => {
        engines('from');
        vi.stubGlobal('navigator', { onLine: false });
        try {
            const points = await routeOrFallback([A, B]);
            expect(points.at(-1)!.attributes).toEqual(B);
            expect(notices()).toBe(1);
        } finally {
            vi.unstubAllGlobals();
        }
    });

    it('with routing off the straight line comes without asking the engine or a notice', async () => {
        engines();
        appSettings.routing.set(false);
        const points = await routeOrFallback([A, B]);
        expect(points.length).toBeGreaterThan(2);
        expect(services.requests).toEqual([]);
        expect(notices()).toBe(0);
    });

    it('a request that never answers ends after the time limit and falls back', async () => {
        engines('hang');
        setRoutingTimeout(200);
        const points = await routeOrFallback([A, B]);
        expect(points.at(-1)!.attributes).toEqual(B);
        expect(notices()).toBe(1);
    });
});

describe('straight line', () => {
    it.each([
        ['two identical points', [A, A], 1],
        [
            '120 m apart',
            [
                { lat: 0, lon: 0 },
                { lat: 0.00107918, lon: 0 },
            ],
            4,
        ],
        ['one point', [A], 1],
        ['no points', [], 0],
    ])('%s give %i points', async (_name, points, count) => {
        expect(await straightLineRoute(points)).toHaveLength(count);
    });

    it('takes terrain elevations and leaves unknown ones absent', async () => {
        const points = await straightLineRoute([
            { lat: 0, lon: 0 },
            { lat: 0.00107918, lon: 0 },
        ]);
        expect(points.map((p) => p.ele)).toEqual([500, undefined, 502, undefined]);
        expect(points.map((p) => p.attributes.lat.toFixed(6))).toEqual([
            '0.000000',
            '0.000450',
            '0.000899',
            '0.001079',
        ]);
    });

    it('a failing terrain lookup leaves the elevations absent', async () => {
        provideElevationLookup(async () => {
            throw new Error('no terrain');
        });
        vi.spyOn(console, 'error').mockImplementation(() => {});
        const points = await straightLineRoute([A, B]);
        expect(points.every((p) => p.ele === undefined)).toBe(true);
        vi.restoreAllMocks();
    });
});
