import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import type { SupabaseClient } from '@supabase/supabase-js';
import { get } from 'svelte/store';
import { signedIn, startBackend, type LocalBackend } from '../../cloud/test/local-backend';
import {
    callStrava,
    completeStravaReturn,
    stravaAccount,
    stravaAuthorizeUrl,
    uploadToStrava,
    withoutStravaQuery,
    type StravaUpload,
} from './strava';

/** Session storage as the page has it. */
function memoryStorage(): Storage {
    const items = new Map<string, string>();
    return {
        getItem: (key) => items.get(key) ?? null,
        setItem: (key, value) => void items.set(key, value),
        removeItem: (key) => void items.delete(key),
        clear: () => items.clear(),
        key: (i) => [...items.keys()][i] ?? null,
        get length() {
            return items.size;
        },
    };
}

let backend: LocalBackend;
let client: SupabaseClient;
let seen: Record<string, unknown>[];

beforeAll(async () => {
    backend = await startBackend();
    client = await signedIn(backend, 'rider@example.com');
}, 120_000);
afterAll(() => backend?.stop());
beforeEach(() => {
    seen = [];
    stravaAccount.set(null);
});

/** Answers the function's actions from the table, keeping every request body. */
function strava(answers: Record<string, (body: Record<string, unknown>) => { status?: number; body: unknown }>) {
    backend.setFunction('strava', ({ body }) => {
        seen.push(body);
        return answers[String(body.action)]?.(body) ?? { status: 400, body: { error: 'unknown action' } };
    });
}

const returnAddress = (query: Record<string, string>) =>
    new URL(`http://127.0.0.1:4173/app?${new URLSearchParams(query)}`);

describe('authorisation', () => {
    it('asks for uploads with a fresh random state per attempt and comes back to the page', () => {
        const storage = memoryStorage();
        const first = new URL(stravaAuthorizeUrl('12345', 'http://127.0.0.1:4173/app', storage));
        const firstState = first.searchParams.get('state')!;
        const second = new URL(stravaAuthorizeUrl('12345', 'app.tramvale://strava', storage));
        expect(first.origin + first.pathname).toBe('https://www.strava.com/oauth/authorize');
        expect(Object.fromEntries(first.searchParams)).toMatchObject({
            client_id: '12345',
            redirect_uri: 'http://127.0.0.1:4173/app',
            response_type: 'code',
            approval_prompt: 'auto',
            scope: 'read,activity:write',
        });
        expect(firstState).toMatch(/^tramvale-strava-[0-9a-f]{32}$/);
        expect(second.searchParams.get('state')).not.toBe(firstState);
        expect(storage.getItem('tramvale-strava-state')).toBe(second.searchParams.get('state'));
        expect(second.searchParams.get('redirect_uri')).toBe('app.tramvale://strava');
    });

    it('exchanges the code once for the state it started, and refuses every other return', async () => {
        strava({ exchange: ({ code }) => ({ body: { connected: true, athlete: `Athlete ${code}` } }) });
        const storage = memoryStorage();
        const state = new URL(stravaAuthorizeUrl('1', 'http://x/app', storage)).searchParams.get('state')!;
        const good = { state, code: 'c1', scope: 'read,activity:write' };
        expect(await completeStravaReturn(returnAddress(good), client, storage)).toBe('connected');
        expect(get(stravaAccount)).toEqual({ connected: true, athlete: 'Athlete c1' });
        // The same return again (a replayed or reloaded address) finds no state left.
        expect(await completeStravaReturn(returnAddress(good), client, storage)).toBe('denied');
        expect(seen).toEqual([{ action: 'exchange', code: 'c1' }]);
    });

    it.each([
        ['a scope without activity:write', { scope: 'read' }],
        ['no code', { code: '' }],
        ['a state this session did not start', { state: 'tramvale-strava-forged' }],
    ])('%s answers "denied" and calls nothing', async (_case, change) => {
        strava({ exchange: () => ({ body: { connected: true } }) });
        const storage = memoryStorage();
        const state = new URL(stravaAuthorizeUrl('1', 'http://x/app', storage)).searchParams.get('state')!;
        const query = { state, code: 'c', scope: 'read,activity:write', ...change };
        expect(await completeStravaReturn(returnAddress(query), client, storage)).toBe('denied');
        expect(seen).toEqual([]);
        expect(get(stravaAccount)).toBeNull();
    });

    it('leaves addresses of other flows alone', async () => {
        const storage = memoryStorage();
        stravaAuthorizeUrl('1', 'http://x/app', storage);
        expect(await completeStravaReturn(returnAddress({ state: 'other', code: 'c' }), client, storage)).toBe(
            undefined,
        );
        expect(await completeStravaReturn(returnAddress({}), client, storage)).toBe(undefined);
        expect(storage.getItem('tramvale-strava-state')).not.toBeNull();
    });

    it('removes the authorisation values from the address and keeps the rest', () => {
        const address = returnAddress({ files: '["a.gpx"]', state: 's', code: 'c', scope: 'read', error: 'x' });
        expect(withoutStravaQuery(address).search).toBe('?files=%5B%22a.gpx%22%5D');
    });

    it("fails with the function's own error text", async () => {
        strava({ status: () => ({ status: 401, body: { error: 'Strava is not connected' } }) });
        await expect(callStrava({ action: 'status' }, client)).rejects.toThrow('Strava is not connected');
    });
});

describe('uploads', () => {
    const pauses: number[] = [];
    const pause = async (ms: number) => void pauses.push(ms);
    beforeEach(() => void (pauses.length = 0));

    it('a first reply that already has the activity makes no status request', async () => {
        strava({ upload: () => ({ body: { id: 7, activity_id: 99, status: 'Your activity is ready.' } }) });
        const result = await uploadToStrava('<gpx/>', 'Morning ride', '', client, pause);
        expect(result.activity_id).toBe(99);
        expect(seen).toEqual([{ action: 'upload', gpx: '<gpx/>', name: 'Morning ride' }]);
        expect(pauses).toEqual([]);
    });

    it('checks every 2 s until the activity exists', async () => {
        let checks = 0;
        strava({
            upload: () => ({ body: { id: 7, status: 'Your activity is still being processed.' } }),
            upload_status: () => ({ body: ++checks < 3 ? { id: 7, status: 'processing' } : { id: 7, activity_id: 5 } }),
        });
        const result = await uploadToStrava('<gpx/>', 'Ride', 'with friends', client, pause);
        expect(result).toEqual({ id: 7, activity_id: 5 });
        expect(seen[0]).toEqual({ action: 'upload', gpx: '<gpx/>', name: 'Ride', description: 'with friends' });
        expect(seen.slice(1)).toEqual(Array(3).fill({ action: 'upload_status', id: 7 }));
        expect(pauses).toEqual([2000, 2000, 2000]);
    });

    it('gives up after 15 checks with the last status', async () => {
        strava({
            upload: () => ({ body: { id: 'u1', status: 'queued' } }),
            upload_status: () => ({ body: { id: 'u1', status: 'Your activity is still being processed.' } }),
        });
        const result: StravaUpload = await uploadToStrava('<gpx/>', 'Ride', undefined, client, pause);
        expect(result.activity_id).toBeUndefined();
        expect(result.status).toBe('Your activity is still being processed.');
        expect(seen.filter((body) => body.action === 'upload_status')).toHaveLength(15);
        expect(pauses).toHaveLength(15);
    });

    it('stops at a refusal', async () => {
        strava({
            upload: () => ({ body: { id: 3 } }),
            upload_status: () => ({ body: { id: 3, error: 'duplicate of activity 42' } }),
        });
        const result = await uploadToStrava('<gpx/>', 'Ride', undefined, client, pause);
        expect(result.error).toBe('duplicate of activity 42');
        expect(seen).toHaveLength(2);
    });
});
