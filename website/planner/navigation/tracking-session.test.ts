import '../../store/test/helpers';
import type { GPXFile } from 'gpx';
import { get } from 'svelte/store';
import { describe, expect, it, vi } from 'vitest';
import { readTrackingSettings, settingsKey } from './activity';
import type { AlertKind } from './alerts';
import type { GpsFix } from './gps';
import { buildNavRoute } from './nav-route';
import { sessionKey } from './saved-session';
import { at, samplesThrough } from './test-route';
import { TrackingSession, type TrackingServices } from './tracking-session';

class MemoryStorage {
    items = new Map<string, string>();
    writes: string[] = [];
    getItem = (key: string) => this.items.get(key) ?? null;
    setItem = (key: string, value: string) => {
        this.writes.push(key);
        this.items.set(key, value);
    };
    removeItem = (key: string) => void this.items.delete(key);
}

/** A session on a fake clock, storage, position watch, sound and file store. */
function harness(
    options: { saveTrack?: (file: GPXFile) => Promise<string | undefined>; storage?: MemoryStorage } = {},
) {
    let now = Date.UTC(2026, 6, 1, 8);
    const storage = options.storage ?? new MemoryStorage();
    const alerts: { kind: AlertKind; text?: string }[] = [];
    const events: [string, Record<string, unknown>][] = [];
    let feed: ((fix: GpsFix) => void) | undefined;
    const saveTrack = vi.fn(options.saveTrack ?? (async () => 'gpx-7'));
    const services: TrackingServices = {
        now: () => now,
        storage: () => storage as unknown as Storage,
        watch: (_notification, onFix) => {
            feed = onFix;
            return () => (feed = undefined);
        },
        alert: (kind, _settings, notification) => alerts.push({ kind, text: notification?.body }),
        prepareAlerts: () => {},
        keepScreenOn: () => {},
        saveTrack,
        track: (name, properties) => events.push([name, properties]),
        dateText: () => '1/7/2026',
    };
    const session = new TrackingSession(services);
    return {
        session,
        storage,
        alerts,
        events,
        saveTrack,
        advance: (ms: number) => (now += ms),
        /** A fix `east`, `north` metres from the origin, `seconds` after the previous one. */
        fix(east: number, north: number, accuracy = 10, seconds = 5) {
            now += seconds * 1000;
            feed?.({ ...at(east, north), accuracy, altitude: 500, speed: null, heading: null, time: now });
        },
        said: () => alerts.filter((a) => a.kind !== 'start').map((a) => a.text ?? a.kind),
    };
}

const eastRoute = () =>
    buildNavRoute(
        'East',
        samplesThrough([
            [0, 0],
            [2000, 0],
        ]),
        [],
    );

describe('off route', () => {
    it('raises on the second fix beyond the threshold and clears below 70 % of it', async () => {
        const h = harness();
        await h.session.start(eastRoute());
        h.fix(100, 46);
        expect(get(h.session.offRoute)).toBe(false);
        h.fix(110, 46);
        expect(get(h.session.offRoute)).toBe(true);
        h.fix(120, 30);
        expect(get(h.session.offRoute)).toBe(true);
        h.fix(130, 27);
        expect(get(h.session.offRoute)).toBe(false);
        expect(h.said()).toEqual(['Off route: 46 m from the track', 'Back on the route']);
    });

    it('uses at least 60 m by motorbike', async () => {
        const h = harness();
        h.session.setActivity('moto');
        await h.session.start(eastRoute());
        for (const east of [100, 110, 120]) h.fix(east, 46);
        expect(get(h.session.offRoute)).toBe(false);
        h.fix(130, 70);
        h.fix(140, 70);
        expect(get(h.session.offRoute)).toBe(true);
    });

    it('repeats every 45 s while off route', async () => {
        const h = harness();
        await h.session.start(eastRoute());
        h.fix(100, 80);
        h.fix(100, 80, 10, 5);
        h.fix(100, 81, 10, 40);
        h.fix(100, 82, 10, 6);
        expect(h.said().filter((t) => t.startsWith('Off route'))).toHaveLength(2);
    });

    it('records an inaccurate fix but does not match it', async () => {
        const h = harness();
        await h.session.start(eastRoute());
        h.fix(100, 200, 90);
        h.fix(110, 200, 90);
        expect(get(h.session.recordedCount)).toBe(2);
        expect(get(h.session.position)).toBeNull();
        expect(get(h.session.offRoute)).toBe(false);
    });
});

describe('turns', () => {
    const corner = () =>
        buildNavRoute(
            'Corner',
            samplesThrough([
                [0, 0],
                [500, 0],
                [500, -500],
            ]),
            [],
        );

    it.each([
        ['walk', []],
        ['bike', ['140 m · Turn right', 'Turn right']],
        ['moto', ['360 m · Turn right', 'Turn right']],
    ] as const)('%s', async (activity, expected) => {
        const h = harness();
        h.session.setActivity(activity);
        await h.session.start(corner());
        for (const east of [60, 140, 220, 300, 345, 360, 400, 440, 460, 475]) h.fix(east, 0);
        expect(h.said()).toEqual(expected);
    });
});

describe('direction and arrival', () => {
    it('warns once when going back along the route and clears when going forward again', async () => {
        const h = harness();
        await h.session.start(eastRoute());
        for (const east of [500, 440, 380, 320]) h.fix(east, 0);
        for (const east of [380, 440]) h.fix(east, 0);
        expect(h.said()).toEqual(['Wrong direction: you are going back along the route', 'Right direction again']);
    });

    it('does not arrive at the start of a loop, and arrives at its end', async () => {
        const h = harness();
        const loop = buildNavRoute(
            'Loop',
            samplesThrough([
                [0, 0],
                [300, 0],
                [300, 300],
                [0, 300],
                [0, 0],
            ]),
            [],
        );
        await h.session.start(loop);
        h.fix(0, 0);
        h.fix(5, 0);
        expect(get(h.session.arrived)).toBe(false);
        for (const [e, n] of [
            [300, 100],
            [200, 300],
            [0, 200],
            [0, 30],
            [0, 5],
        ])
            h.fix(e, n);
        expect(get(h.session.arrived)).toBe(true);
        expect(h.said().at(-1)).toBe('You have arrived');
    });

    it('announces a waypoint by name once', async () => {
        const h = harness();
        const route = buildNavRoute(
            'East',
            samplesThrough([
                [0, 0],
                [2000, 0],
            ]),
            [{ ...at(300, 5), name: 'Coll' }],
        );
        await h.session.start(route);
        for (const east of [250, 280, 300, 320]) h.fix(east, 0);
        expect(h.said()).toEqual(['You are at Coll']);
    });
});

describe('recording', () => {
    it('keeps points 3 m apart and counts moving time above 0.5 km/h only', async () => {
        const h = harness();
        await h.session.start(null);
        h.fix(0, 0);
        h.fix(2, 0);
        expect(get(h.session.recordedCount)).toBe(1);
        // The skipped fix does not move the last point: 65 s from it.
        h.fix(100, 0, 10, 60);
        expect(h.session.movingMs).toBe(65_000);
        h.fix(105, 0, 10, 60);
        expect(h.session.movingMs).toBe(65_000);
        expect(get(h.session.recordedKm)).toBeCloseTo(0.105, 3);
    });

    it('writes the session at most every 15 s unless forced', async () => {
        const h = harness();
        await h.session.start(null);
        const writes = () => h.storage.writes.filter((k) => k === sessionKey).length;
        expect(writes()).toBe(1);
        for (let k = 1; k <= 5; k++) h.fix(k * 10, 0, 10, 4);
        expect(writes()).toBe(2);
        h.session.pause();
        expect(writes()).toBe(3);
    });

    it('keeps no positions in storage when recording is off', async () => {
        const h = harness();
        h.session.saveSettings({ ...get(h.session.settings), record: false });
        await h.session.start(null);
        h.fix(0, 0);
        h.fix(50, 0, 10, 20);
        expect(JSON.parse(h.storage.items.get(sessionKey)!).recorded).toEqual([]);
        expect(await h.session.stop()).toBeUndefined();
        expect(h.saveTrack).not.toHaveBeenCalled();
    });
});

describe('stop', () => {
    it('saves no file for one point', async () => {
        const h = harness();
        await h.session.start(eastRoute());
        h.fix(0, 0);
        expect(await h.session.stop()).toBeUndefined();
        expect(h.saveTrack).not.toHaveBeenCalled();
        expect(get(h.session.status)).toBe('idle');
        expect(h.storage.items.has(sessionKey)).toBe(false);
    });

    it('saves two points as a track named after the route and the day', async () => {
        const h = harness();
        await h.session.start(eastRoute());
        h.fix(0, 0);
        h.fix(50, 0);
        expect(await h.session.stop()).toBe('gpx-7');
        const file = h.saveTrack.mock.calls[0][0];
        expect(file.metadata.name).toBe('Track · East · 1/7/2026');
        expect(file.trk[0].name).toBe('Track · East · 1/7/2026');
        expect(file.trk[0].trkseg[0].trkpt.map((p) => p.ele)).toEqual([500, 500]);
        expect(h.storage.items.has(sessionKey)).toBe(false);
    });

    it('keeps the session when the file cannot be stored', async () => {
        const h = harness({ saveTrack: async () => undefined });
        await h.session.start(eastRoute());
        h.fix(0, 0);
        h.fix(50, 0);
        expect(await h.session.stop()).toBeUndefined();
        expect(get(h.session.status)).toBe('running');
        expect(h.session.savedSession()?.recorded).toHaveLength(2);
        h.fix(100, 0);
        expect(get(h.session.recordedCount)).toBe(3);
    });
});

describe('a saved session', () => {
    it('continued an hour after its pause does not count the hour', async () => {
        const h = harness();
        await h.session.start(eastRoute());
        h.fix(0, 0);
        h.fix(50, 0, 10, 60);
        h.session.pause();
        const elapsed = h.session.elapsedMs();
        h.advance(3_600_000);
        const next = harness();
        next.storage.items = h.storage.items;
        next.advance(3_600_000 + 65_000);
        await next.session.continueSession(next.session.savedSession()!);
        expect(get(next.session.status)).toBe('running');
        expect(get(next.session.recordedCount)).toBe(2);
        expect(next.session.elapsedMs()).toBe(elapsed);
        expect(next.events).toEqual([['nav.start', { kind: 'route', activity: 'walk' }]]);
    });

    it('with no point and no pause adds no time', async () => {
        const h = harness();
        await h.session.start(null);
        const saved = h.session.savedSession()!;
        h.advance(60_000);
        await h.session.continueSession(saved);
        expect(h.session.pausedTotal).toBe(0);
        expect(h.session.elapsedMs()).toBe(60_000);
    });

    it.each([
        ['not JSON', '{'],
        ['an array', '[]'],
        ['points without positions', JSON.stringify({ route: null, recorded: [{ lat: 'x' }] })],
        ['a route without vertices', JSON.stringify({ route: { name: 'r' }, recorded: [] })],
    ])('of the wrong shape (%s) is no session', (_name, text) => {
        const h = harness();
        h.storage.items.set(sessionKey, text);
        expect(h.session.savedSession()).toBeNull();
    });
});

describe('an outing cut off by a reload or a crash', () => {
    /** A session that recorded two points along the route, then a new page over the same storage. */
    async function reloaded(options: Parameters<typeof harness>[0] = {}) {
        const before = harness();
        await before.session.start(eastRoute());
        // Far enough apart in time that each is written.
        before.fix(0, 0, 10, 20);
        before.fix(50, 0, 10, 20);
        return {
            stored: before.storage.items.get(sessionKey),
            after: harness({ ...options, storage: before.storage }),
        };
    }

    it('is offered back, and no new start begins or overwrites it', async () => {
        const { stored, after } = await reloaded();
        expect(get(after.session.interrupted)?.recorded).toHaveLength(2);
        expect(await after.session.start(null)).toBe(false);
        expect(await after.session.start(eastRoute())).toBe(false);
        expect(get(after.session.status)).toBe('idle');
        expect(after.storage.items.get(sessionKey)).toBe(stored);
        expect(after.events).toEqual([]);
    });

    it('continues with its points, and is then no longer offered', async () => {
        const { after } = await reloaded();
        await after.session.continueSession(get(after.session.interrupted)!);
        expect(get(after.session.status)).toBe('running');
        expect(get(after.session.recordedCount)).toBe(2);
        expect(get(after.session.interrupted)).toBeNull();
        after.fix(100, 0);
        expect(await after.session.stop()).toBe('gpx-7');
        expect(after.saveTrack.mock.calls[0][0].trk[0].trkseg[0].trkpt).toHaveLength(3);
    });

    it('saved as a file becomes a track of its points, and a new start then begins', async () => {
        const { after } = await reloaded();
        expect(await after.session.saveInterrupted()).toBe('gpx-7');
        const file = after.saveTrack.mock.calls[0][0];
        expect(file.metadata.name).toBe('Track · East · 1/7/2026');
        expect(file.trk[0].trkseg[0].trkpt.map((p) => p.attributes.lon)).toHaveLength(2);
        expect(get(after.session.interrupted)).toBeNull();
        expect(after.storage.items.has(sessionKey)).toBe(false);
        expect(await after.session.start(null)).toBe(true);
    });

    it('stays offered and stored when its file cannot be stored', async () => {
        const { stored, after } = await reloaded({ saveTrack: async () => undefined });
        expect(await after.session.saveInterrupted()).toBeUndefined();
        expect(get(after.session.interrupted)?.recorded).toHaveLength(2);
        expect(after.storage.items.get(sessionKey)).toBe(stored);
        expect(await after.session.start(null)).toBe(false);
    });

    it('discarded, it is gone and a new start begins', async () => {
        const { after } = await reloaded();
        after.session.discardSession();
        expect(after.storage.items.has(sessionKey)).toBe(false);
        expect(await after.session.start(null)).toBe(true);
        expect(after.events).toEqual([['nav.start', { kind: 'free', activity: 'walk' }]]);
    });
});

describe('settings', () => {
    it.each([
        ['nothing stored', null, {}],
        ['unreadable text', '{', {}],
        ['fields of the wrong type', '{"threshold":"60","sound":"no","record":false}', { record: false }],
        ['a stored threshold', '{"threshold":60}', { threshold: 60 }],
    ])('%s', (_name, stored, expected) => {
        const storage = new MemoryStorage();
        if (stored !== null) storage.items.set(settingsKey, stored);
        expect(readTrackingSettings(storage as unknown as Storage)).toEqual({
            threshold: 40,
            sound: true,
            vibration: true,
            keepAwake: true,
            record: true,
            sosAlways: false,
            ...expected,
        });
    });
});
