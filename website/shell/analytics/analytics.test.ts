import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { writable } from 'svelte/store';
import { startServices, type Services } from 'services';
import { analyticsAllowed } from './index';
import { createRecorder, flushDelay, type Recorder } from './recorder';
import { backendSender, splitBatches, type BatchSender } from './send';
import { cleanProps, newId, type AnalyticsRow } from './row';
import { visitTimeout } from './visit';
import { watchPage, type AuthListener } from './page-events';

class MemoryStorage {
    items = new Map<string, string>();
    getItem = (key: string) => this.items.get(key) ?? null;
    setItem = (key: string, value: string) => void this.items.set(key, String(value));
}

const key = 'sb_publishable_fixture';
let services: Services;
let local: MemoryStorage;
let session: MemoryStorage;

/** A page at the given address, arrived at from `referrer`. */
function openPage(address: string, referrer = '') {
    const url = new URL(address);
    vi.stubGlobal('location', { pathname: url.pathname, search: url.search, hash: url.hash, hostname: url.hostname });
    vi.stubGlobal('document', Object.assign(new EventTarget(), { referrer, visibilityState: 'visible' }));
    vi.stubGlobal('window', new EventTarget());
}

const stored = async (): Promise<(AnalyticsRow & { id: number })[]> =>
    (await fetch(`${services.origin}/rest/v1/analytics_events`, { headers: { apikey: key } })).json();
const posts = () =>
    services.requests.filter((r) => r.method === 'POST' && r.url.startsWith('/rest/v1/analytics_events'));

function recorder(send: BatchSender = backendSender(services.origin, key)): Recorder {
    return createRecorder({ platform: 'windows', send, signedIn: () => false });
}

beforeAll(async () => {
    services = await startServices();
});
afterAll(() => services.close());
beforeEach(async () => {
    await fetch(`${services.origin}/rest/v1/analytics_events`, { method: 'DELETE', headers: { apikey: key } });
    services.reset();
    local = new MemoryStorage();
    session = new MemoryStorage();
    vi.stubGlobal('localStorage', local);
    vi.stubGlobal('sessionStorage', session);
    vi.stubGlobal('screen', { width: 1920, height: 1080 });
    vi.stubGlobal('navigator', { maxTouchPoints: 0 });
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'Date'] });
    vi.setSystemTime(new Date('2026-06-01T10:00:00Z'));
    openPage(
        'https://tramvale.example/ca/app?files=https%3A%2F%2Fdrive.example%2Fsecret.gpx#code=abc',
        'https://www.forum.example/thread/1',
    );
});
afterEach(() => {
    vi.useRealTimers();
    vi.unstubAllGlobals();
});

describe('batching against the backend', () => {
    it('sends three events of a new visit as one insert of four rows, 4 s after the first', async () => {
        const analytics = recorder();
        analytics.track('page_view');
        vi.advanceTimersByTime(flushDelay / 2);
        analytics.track('file.load', { count: 2 });
        analytics.track('tool.open', { tool: 'routing' });
        expect(posts()).toHaveLength(0);
        vi.advanceTimersByTime(flushDelay / 2);
        await vi.waitFor(async () => expect(await stored()).toHaveLength(4), { timeout: 120_000, interval: 50 });
        expect(posts()).toHaveLength(1);

        const rows = await stored();
        expect(rows.map((r) => r.name)).toEqual(['session.start', 'page_view', 'file.load', 'tool.open']);
        expect(rows.map((r) => r.referrer)).toEqual(['forum.example', 'forum.example', null, null]);
        const [first] = rows;
        expect(first).toMatchObject({
            path: '/ca/app',
            lang: 'ca',
            platform: 'windows',
            device: 'desktop',
            signed_in: false,
            props: {},
        });
        expect(rows[2]!.props).toEqual({ count: 2 });
        expect(new Set(rows.map((r) => r.session_id)).size).toBe(1);
        expect(first!.visitor_id).toMatch(/^[0-9a-f]{32}$/);
        expect(first!.session_id).toMatch(/^[0-9a-f]{32}$/);
        expect(local.getItem('tramvale-vid')).toBe(first!.visitor_id);
        // The query and fragment of the address never leave the page.
        expect(JSON.stringify(rows)).not.toMatch(/secret|drive|code=/);
    });

    it('a failed insert loses its rows and is not retried', async () => {
        services.fail('/rest/v1', '500');
        const analytics = recorder();
        analytics.track('page_view');
        await analytics.flush();
        services.reset();
        await analytics.flush();
        expect(await stored()).toEqual([]);
        expect(posts()).toHaveLength(0);
    });

    it('splits a large queue into inserts a keep-alive request can carry, and all rows arrive', async () => {
        const sent: { rows: number; bytes: number; keepAlive: boolean }[] = [];
        const send = backendSender(services.origin, key);
        const analytics = recorder((rows, keepAlive) => {
            sent.push({ rows: rows.length, bytes: new TextEncoder().encode(JSON.stringify(rows)).length, keepAlive });
            return send(rows, keepAlive);
        });
        for (let i = 0; i < 400; i++) analytics.track('weather.warning', { level: 'y'.repeat(200) });
        await analytics.flush(true);
        expect(sent.length).toBeGreaterThan(1);
        expect(sent.every((batch) => batch.bytes < 60_000 && batch.keepAlive)).toBe(true);
        expect(sent.reduce((sum, batch) => sum + batch.rows, 0)).toBe(401);
        expect(await stored()).toHaveLength(401);
    });
});

describe('visits', () => {
    const names = (rows: AnalyticsRow[]) => rows.map((r) => `${r.name}:${r.referrer}`);

    it('the first event after 31 minutes of silence starts a new visit with the referrer', async () => {
        const rows: AnalyticsRow[] = [];
        const analytics = recorder(async (batch) => void rows.push(...batch));
        analytics.track('page_view');
        vi.advanceTimersByTime(visitTimeout - 60_000);
        analytics.track('page_view');
        vi.advanceTimersByTime(31 * 60_000);
        analytics.track('page_view');
        await analytics.flush();
        expect(names(rows)).toEqual([
            'session.start:forum.example',
            'page_view:forum.example',
            'page_view:null',
            'session.start:forum.example',
            'page_view:forum.example',
        ]);
        expect(rows[0]!.session_id).toBe(rows[2]!.session_id);
        expect(rows[3]!.session_id).not.toBe(rows[0]!.session_id);
        expect(rows[3]!.visitor_id).toBe(rows[0]!.visitor_id);
    });

    it.each([
        ['cannot be read', 'soon'],
        ['is missing', undefined],
    ])('a stored visit time that %s starts a new visit', async (_case, time) => {
        session.setItem('tramvale-sid', 'a'.repeat(32));
        if (time !== undefined) session.setItem('tramvale-sat', time);
        const rows: AnalyticsRow[] = [];
        const analytics = recorder(async (batch) => void rows.push(...batch));
        analytics.track('page_view');
        await analytics.flush();
        expect(rows.map((r) => r.name)).toEqual(['session.start', 'page_view']);
        expect(rows[0]!.session_id).not.toBe('a'.repeat(32));
    });

    it('without storage every event gets fresh ids', async () => {
        const broken = {
            getItem: () => {
                throw new Error('denied');
            },
            setItem: () => {
                throw new Error('denied');
            },
        };
        vi.stubGlobal('localStorage', broken);
        vi.stubGlobal('sessionStorage', broken);
        const rows: AnalyticsRow[] = [];
        const analytics = recorder(async (batch) => void rows.push(...batch));
        analytics.track('page_view');
        analytics.track('page_view');
        await analytics.flush();
        expect(rows.map((r) => r.name)).toEqual(['session.start', 'page_view', 'session.start', 'page_view']);
    });

    it.each([
        ['https://tramvale.example/pt-BR/app', '', 'pt-BR', null],
        ['https://tramvale.example/help', 'https://tramvale.example/', 'en', null],
        ['https://tramvale.example/', 'not an address', 'en', null],
        ['https://tramvale.example/es', 'https://www.other.example/x', 'es', 'other.example'],
    ])('%s from %j: lang %s, referrer %s', async (address, referrer, lang, host) => {
        openPage(address, referrer);
        const rows: AnalyticsRow[] = [];
        const analytics = recorder(async (batch) => void rows.push(...batch));
        analytics.track('page_view');
        await analytics.flush();
        expect(rows[1]).toMatchObject({ lang, referrer: host });
    });
});

describe('properties', () => {
    it.each([
        [
            'file.export',
            { fileName: 'holiday.gpx', format: 'gpx', url: 'https://x', count: 2 },
            { format: 'gpx', count: 2 },
        ],
        ['weather.calculate', { warnings: 'w'.repeat(200), found: null }, { warnings: 'w'.repeat(120) }],
        ['ai.ask', { proposal: true, prompt: 'my home address' }, { proposal: true }],
        ['page_view', { path: '/secret' }, {}],
        ['unknown.event', { anything: 1 }, {}],
        ['ai.create', { activity: { nested: 1 }, points: 4 }, { points: 4 }],
    ])('%s sends only the properties its row names', (name, props, expected) => {
        expect(cleanProps(name, props)).toEqual(expected);
    });

    it('ids are 32 hexadecimal digits in the form of a random UUID', () => {
        const ids = new Set(Array.from({ length: 50 }, newId));
        expect(ids.size).toBe(50);
        for (const id of ids) expect(id).toMatch(/^[0-9a-f]{12}4[0-9a-f]{3}[89ab][0-9a-f]{15}$/);
    });

    it('a row too big for a batch goes alone', () => {
        const row = (size: number) => ({ name: 'x'.repeat(size) }) as unknown as AnalyticsRow;
        expect(splitBatches([row(10), row(100), row(10)], 100).map((b) => b.length)).toEqual([1, 1, 1]);
        expect(splitBatches([row(10), row(10), row(10)], 100).map((b) => b.length)).toEqual([3]);
    });
});

describe('consent and configuration', () => {
    it.each([
        ['configured, no signal', 'https://b.example', key, {}, true],
        ['Do Not Track', 'https://b.example', key, { doNotTrack: '1' }, false],
        ['Do Not Track off', 'https://b.example', key, { doNotTrack: '0' }, true],
        ['Global Privacy Control', 'https://b.example', key, { globalPrivacyControl: true }, false],
        ['no key', 'https://b.example', '', {}, false],
        ['no address', '', key, {}, false],
    ])('%s', (_case, url, publishable, signals, on) => {
        expect(analyticsAllowed(url, publishable, signals)).toBe(on);
    });

    it('with an empty backend setting nothing is sent and nothing is watched', async () => {
        vi.resetModules();
        const listen = vi.spyOn(document, 'addEventListener');
        const { track } = await import('./index');
        track('page_view');
        vi.advanceTimersByTime(flushDelay * 2);
        window.dispatchEvent(new Event('pagehide'));
        expect(listen).not.toHaveBeenCalled();
        expect(services.requests).toHaveLength(0);
    });
});

describe('watched page events', () => {
    function watched() {
        const tracked: [string, Record<string, unknown>][] = [];
        const flushes: boolean[] = [];
        const currentTool = writable<string | null>(null);
        let auth: AuthListener = () => {};
        watchPage(
            {
                track: (name, props = {}) => void tracked.push([name, props]),
                flush: async (keepAlive = false) => void flushes.push(keepAlive),
            },
            { supportLink: '', currentTool, onAuthStateChange: (listener) => (auth = listener) },
        );
        return { tracked, flushes, currentTool, signIn: (...args: Parameters<AuthListener>) => auth(...args) };
    }

    it('sends what is queued with keep-alive when the page is hidden or left', () => {
        const page = watched();
        Object.assign(document, { visibilityState: 'hidden' });
        document.dispatchEvent(new Event('visibilitychange'));
        window.dispatchEvent(new Event('pagehide'));
        expect(page.flushes).toEqual([true, true]);
    });

    it('counts a tool each time one is opened', () => {
        const page = watched();
        page.currentTool.set('routing');
        page.currentTool.set(null);
        page.currentTool.set('offline_maps');
        expect(page.tracked).toEqual([
            ['tool.open', { tool: 'routing' }],
            ['tool.open', { tool: 'offline_maps' }],
        ]);
    });

    it('counts a fresh sign-in once per browser session, and no sign-in restored hours later', () => {
        const page = watched();
        const user = (minutesAgo: number, provider?: string) => ({
            user: {
                id: 'u1',
                last_sign_in_at: new Date(Date.now() - minutesAgo * 60_000).toISOString(),
                app_metadata: provider ? { provider } : {},
            },
        });
        const fresh = user(1, 'google');
        page.signIn('SIGNED_IN', fresh);
        page.signIn('SIGNED_IN', fresh);
        page.signIn('SIGNED_IN', user(180));
        page.signIn('TOKEN_REFRESHED', user(0));
        vi.runAllTimers();
        expect(page.tracked).toEqual([['auth.sign_in', { provider: 'google' }]]);
        page.signIn('SIGNED_IN', user(2));
        vi.runAllTimers();
        expect(page.tracked.at(-1)).toEqual(['auth.sign_in', { provider: 'email' }]);
    });
});
