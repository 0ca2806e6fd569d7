import type { Session } from '@supabase/supabase-js';
import { get, writable } from 'svelte/store';
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import { eventProperties } from '../shell/analytics/events';
import { createRecorder } from '../shell/analytics/recorder';
import type { AnalyticsRow } from '../shell/analytics/row';
import { backendSender, splitBatches } from '../shell/analytics/send';
import { provideSession, session as shellSession } from '../shell/ports/session';
import { startSessionFlow } from './session-flow';
import { MemoryStorage, newClient, NoWebSocket, signedIn, startBackend, type LocalBackend } from './test/local-backend';

let backend: LocalBackend;
beforeAll(async () => {
    vi.stubGlobal('WebSocket', NoWebSocket);
    vi.stubGlobal('localStorage', new MemoryStorage());
    vi.stubGlobal('sessionStorage', new MemoryStorage());
    vi.stubGlobal('screen', { width: 1920, height: 1080 });
    vi.stubGlobal('navigator', { maxTouchPoints: 0 });
    vi.stubGlobal('location', { pathname: '/ca/app', hostname: 'tramvale.example' });
    vi.stubGlobal('document', Object.assign(new EventTarget(), { referrer: '', visibilityState: 'visible' }));
    backend = await startBackend();
});
afterAll(async () => {
    await backend?.stop();
    vi.unstubAllGlobals();
});

const rows = async () =>
    (await backend.query('select name, signed_in, platform, lang, props from public.analytics_events order by id'))
        .rows;

describe('usage events in the real table', () => {
    it('are posted with the publishable key and carry whether the real session has a user', async () => {
        await signedIn(backend, 'counted@example.org');
        const client = newClient(backend);
        const current = writable<Session | null>(null);
        startSessionFlow(
            client,
            { set: (value) => current.set(value), ready: () => {} },
            { online: () => true, readStored: () => null },
        );
        provideSession(current, async () => {});
        const recorder = createRecorder({
            platform: 'windows',
            send: backendSender(backend.url, backend.anonKey),
            signedIn: () => get(shellSession)?.user != null,
        });

        recorder.track('file.load', { count: 2 });
        await recorder.flush();
        await client.auth.signInWithPassword({ email: 'counted@example.org', password: 'pw-counted@example.org' });
        expect(get(shellSession)?.user.id).toBeTruthy();
        recorder.track('file.export', { format: 'gpx', count: 1 });
        await recorder.flush(true);

        expect(await rows()).toEqual([
            { name: 'session.start', signed_in: false, platform: 'windows', lang: 'ca', props: {} },
            { name: 'file.load', signed_in: false, platform: 'windows', lang: 'ca', props: { count: 2 } },
            {
                name: 'file.export',
                signed_in: true,
                platform: 'windows',
                lang: 'ca',
                props: { format: 'gpx', count: 1 },
            },
        ]);
    });

    it('takes the fullest batch the recorder can send, and refuses a request of more rows', async () => {
        // The shortest row the recorder makes: the shortest event name, no properties, the shortest fields.
        const [name] = Object.keys(eventProperties).sort((a, b) => a.length - b.length);
        const shortest: AnalyticsRow = {
            visitor_id: '0'.repeat(32),
            session_id: '0'.repeat(32),
            path: '/',
            lang: 'en',
            platform: 'windows',
            device: 'mobile',
            timezone: null,
            signed_in: false,
            name: name!,
            props: {},
            referrer: null,
        };
        const [fullest] = splitBatches(Array.from({ length: 1_000 }, () => shortest));
        const send = backendSender(backend.url, backend.anonKey);
        const count = async () =>
            Number(
                (await backend.query('select count(*) from public.analytics_events where path = $1', ['/'])).rows[0]
                    .count,
            );

        await send(fullest!, true);
        expect(await count()).toBe(fullest!.length);
        await expect(send([...fullest!, shortest], false)).rejects.toThrow(/usage events/);
        expect(await count()).toBe(fullest!.length);
    });
});
