import '../../store/test/helpers';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import type { SupabaseClient } from '@supabase/supabase-js';
import { startServices, type Services } from 'services';
import { get } from 'svelte/store';
import { appSettings, fileActionManager } from '../../store';
import { provideToast, type Toast } from '../../shell/ports/toast';
import { freshDatabase, until } from '../../store/test/helpers';
import { openProgramStore, type ProgramStore } from '../../store/test/store-fixture';
import { setRoutingEndpoints } from '../../tools/routing';
import { signedIn, startBackend, type LocalBackend } from '../../cloud/test/local-backend';
import {
    AiRouteError,
    askAiRoute,
    chat,
    checkedProposal,
    createAiRoute,
    proposalPoints,
    type AiRouteProposal,
} from './ai-route';

let backend: LocalBackend;
let client: SupabaseClient;
let services: Services;
let requests: Record<string, unknown>[];

const quiet: Toast = { success: () => {}, error: () => {}, info: () => {}, warning: () => {} };

beforeAll(async () => {
    [backend, services] = await Promise.all([startBackend(), startServices()]);
    client = await signedIn(backend, 'walker@example.com');
    provideToast(quiet);
}, 120_000);
afterAll(async () => {
    setRoutingEndpoints(undefined);
    await Promise.all([backend?.stop(), services?.close()]);
});
beforeEach(() => {
    chat.set([]);
    requests = [];
});

function answer(status: number, body: unknown) {
    backend.setFunction('ai-route', ({ body: request }) => {
        requests.push(request);
        return { status, body };
    });
}

const loop: AiRouteProposal = {
    name: 'Montseny loop',
    loop: true,
    profile: 'foot',
    waypoints: [
        { lat: 41.77, lon: 2.46, name: 'Santa Fe' },
        { lat: 41.78, lon: 2.44, name: 'Turó de l’Home' },
        { lat: 41.76, lon: 2.43, name: '<b>Les Agudes</b>' },
    ],
};

describe('asking', () => {
    it('sends the whole conversation with the latest proposal and keeps both answers', async () => {
        answer(200, { reply: 'Here is a loop.', route: loop });
        const first = await askAiRoute('A loop from Santa Fe', client);
        expect(first).toEqual({ role: 'assistant', text: 'Here is a loop.', route: loop });
        answer(200, { reply: 'Shorter, then.' });
        await askAiRoute('Make it shorter', client);
        expect(requests[1]).toEqual({
            messages: [
                { role: 'user', text: 'A loop from Santa Fe' },
                { role: 'assistant', text: 'Here is a loop.' },
                { role: 'user', text: 'Make it shorter' },
            ],
            route: loop,
            center: null,
            language: 'en',
        });
        expect(get(chat).map((m) => m.role)).toEqual(['user', 'assistant', 'user', 'assistant']);
        expect(get(chat)[3]).toEqual({ role: 'assistant', text: 'Shorter, then.' });
    });

    it.each([
        [404, { code: 'NOT_FOUND', message: 'Requested function was not found' }, 'not_configured'],
        [500, { message: 'Internal server error' }, 'unavailable'],
        [502, 'bad gateway', 'unavailable'],
    ])('a %s answer fails with the kind %s', async (status, body, kind) => {
        answer(status, body);
        const failure = await askAiRoute('Anything', client).catch((error) => error);
        expect(failure).toBeInstanceOf(AiRouteError);
        expect(failure.kind).toBe(kind);
        expect(get(chat)).toEqual([{ role: 'user', text: 'Anything' }]);
    });

    it('without a backend fails as not configured and appends nothing', async () => {
        const failure = await askAiRoute('Anything').catch((error) => error);
        expect(failure).toBeInstanceOf(AiRouteError);
        expect(failure.kind).toBe('not_configured');
        expect(get(chat)).toEqual([]);
    });

    const place = { lat: 41.7, lon: 2.4, name: 'A' };
    const valid = { name: 'R', loop: false, profile: 'bike', waypoints: [place, { ...place, name: 'B' }] };
    it.each([
        ['an unknown profile', { ...valid, profile: 'rocket' }],
        ['a profile that is an object key of every object', { ...valid, profile: 'constructor' }],
        ['a latitude out of range', { ...valid, waypoints: [{ ...place, lat: 91 }, place] }],
        ['a longitude that is no number', { ...valid, waypoints: [{ ...place, lon: '2.4' }, place] }],
        ['an infinite coordinate', { ...valid, waypoints: [{ ...place, lat: Infinity }, place] }],
        ['26 places', { ...valid, waypoints: Array(26).fill(place) }],
        ['a single place', { ...valid, waypoints: [place] }],
        ['a name that is markup in an object', { ...valid, name: { html: '<b>x</b>' } }],
        ['a place name of 500 characters', { ...valid, waypoints: [{ ...place, name: 'x'.repeat(500) }, place] }],
        ['a name with a line break', { ...valid, name: 'a\nb' }],
        ['a loop flag that is text', { ...valid, loop: 'yes' }],
        ['no list of places', { ...valid, waypoints: 'A, B' }],
    ])('refuses a proposal with %s: no card, a message, no setting changed', async (_case, route) => {
        appSettings.routingProfile.set('bike');
        answer(200, { reply: 'Try this.', route });
        const message = await askAiRoute('Route', client);
        expect(message.route).toBeUndefined();
        expect(message.text).toBe('Try this.\n\nThe proposed route could not be used. Try describing it again.');
        expect(appSettings.routingProfile.latest).toBe('bike');
    });

    it('accepts 25 places and the longest names', () => {
        const places = Array.from({ length: 25 }, (_, i) => ({ lat: -90 + i, lon: 180 - i, name: 'n'.repeat(120) }));
        expect(
            checkedProposal({ name: 'x'.repeat(120), profile: 'railway', waypoints: places })?.waypoints,
        ).toHaveLength(25);
    });
});

describe('creating', () => {
    let store: ProgramStore | undefined;
    beforeEach(async () => {
        store = await openProgramStore(freshDatabase());
        services.reset();
        setRoutingEndpoints({ brouter: `${services.origin}/routing/brouter`, graphhopper: '' });
        appSettings.routing.set(false);
        appSettings.routingProfile.set('bike');
        await until(() => !get(appSettings.routing) && get(appSettings.routingProfile) === 'bike', 'settings stored');
    });
    afterEach(async () => {
        await store?.close();
        store = undefined;
    });

    it('routes a loop of three places through four points and adds one file with three waypoints', async () => {
        expect(proposalPoints(loop)).toEqual([
            { lat: 41.77, lon: 2.46 },
            { lat: 41.78, lon: 2.44 },
            { lat: 41.76, lon: 2.43 },
            { lat: 41.77, lon: 2.46 },
        ]);
        const id = await createAiRoute(loop);
        await until(() => fileActionManager.documents.has(id!), 'new file stored');
        const file = fileActionManager.documents.get(id!)!;
        const routed = services.requests.filter((r) => r.url.includes('/routing/brouter'));
        expect(routed).toHaveLength(1);
        const lonlats = new URL(routed[0].url, services.origin).searchParams.get('lonlats')!.split('|');
        expect(lonlats).toHaveLength(4);
        expect(lonlats[3]).toBe(lonlats[0]);
        expect(file.metadata.name).toBe('Montseny loop');
        expect(file.trk.map((t) => [t.name, t.trkseg.length])).toEqual([['Montseny loop', 1]]);
        expect(file.trk[0].trkseg[0].trkpt.length).toBeGreaterThan(10);
        expect(file.wpt.map((w) => w.name)).toEqual(['Santa Fe', 'Turó de l’Home', '<b>Les Agudes</b>']);
        expect(appSettings.routing.latest).toBe(true);
        expect(appSettings.routingProfile.latest).toBe('foot');
        expect(get(fileActionManager.canUndo)).toBe(true);
    });

    it('a proposal the engine refuses adds nothing and changes no setting', async () => {
        setRoutingEndpoints({ brouter: `${services.origin}/routing/from/brouter`, graphhopper: '' });
        const before = fileActionManager.documents.size;
        await expect(createAiRoute(loop)).rejects.toThrow('toolbar.routing.error.from');
        expect(fileActionManager.documents.size).toBe(before);
        expect(appSettings.routing.latest).toBe(false);
        expect(appSettings.routingProfile.latest).toBe('bike');
    });
});
