// The dashboard's calls against the real local backend (PostgreSQL and its server), through the pinned
// client library: admission is the backend's, and its errors are named by their codes.
import type { SupabaseClient } from '@supabase/supabase-js';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import {
    googleCode,
    newClient,
    signedIn,
    startBackend,
    type LocalBackend as Backend,
} from '../../cloud/test/local-backend';
import {
    isAdmitted,
    loadSummary,
    missingProcedureText,
    summaryErrorText,
    summaryRange,
    type AnalyticsSummary,
} from './summary';

const ADMIN = 'admin@tramvale.test';
const DAY = 86_400_000;

let backend: Backend;
let admin: SupabaseClient;
let now: number;

async function googleClient(email: string): Promise<SupabaseClient> {
    const client = newClient(backend);
    const back = await googleCode(backend, client, email);
    const { error } = await client.auth.exchangeCodeForSession(back.searchParams.get('code')!);
    if (error) throw error;
    return client;
}

/** One event row, `ago` milliseconds before now. */
const event = (ago: number, session: string, name: string, extra: Record<string, unknown> = {}) => ({
    created_at: new Date(now - ago).toISOString(),
    visitor_id: `v-${session}`,
    session_id: session,
    path: '/app',
    lang: 'ca',
    platform: 'web',
    device: 'desktop',
    name,
    props: {},
    ...extra,
});

beforeAll(async () => {
    backend = await startBackend();
    now = Date.now();
    const rows = [
        event(60_000, 's1', 'page_view', { path: '/' }),
        event(50_000, 's1', 'tool.open', { props: { tool: 'routing' } }),
        event(40_000, 's1', 'file.export', { props: { format: 'gpx' } }),
        event(2 * DAY, 's2', 'page_view', { path: '/help', device: 'mobile', lang: 'es' }),
        // Outside every period but the year.
        event(40 * DAY, 's3', 'page_view'),
    ];
    for (const row of rows) {
        await backend.query(
            `insert into public.analytics_events (created_at, visitor_id, session_id, path, lang, platform, device, name, props)
             values ($1, $2, $3, $4, $5, $6, $7, $8, $9)`,
            [
                row.created_at,
                row.visitor_id,
                row.session_id,
                row.path,
                row.lang,
                row.platform,
                row.device,
                row.name,
                row.props,
            ],
        );
    }
    admin = await googleClient(ADMIN);
    await backend.query(
        `update auth.users set raw_app_meta_data = raw_app_meta_data || '{"analytics_admin": true}' where email = $1`,
        [ADMIN],
    );
}, 120_000);

afterAll(() => backend?.stop());

describe('the summary call', () => {
    it('answers the administrator with the events of the period', async () => {
        const week = await loadSummary(admin, 7, now);
        expect('summary' in week).toBe(true);
        const summary = (week as { summary: AnalyticsSummary }).summary;
        expect(summary.totals).toMatchObject({ visitors: 2, sessions: 2, page_views: 2 });
        expect(summary.tools).toEqual([{ tool: 'routing', opens: 1, sessions: 1 }]);
        expect(summary.funnel).toMatchObject({ sessions: 2, used_app: 1, exported: 1 });
        expect(summary.pages.map((page) => page.path).sort()).toEqual(['/', '/help']);

        const day = (await loadSummary(admin, 1, now)) as { summary: AnalyticsSummary };
        expect(day.summary.totals.sessions).toBe(1);
        const year = (await loadSummary(admin, 365, now)) as { summary: AnalyticsSummary };
        expect(year.summary.totals.sessions).toBe(3);
    });

    it('is refused by the backend to anyone else, also to an account the page would admit', async () => {
        const other = await googleClient('other@tramvale.test');
        expect(await loadSummary(other, 30, now)).toEqual({ error: 'not allowed' });
        // The page's check passes (the administrator's address, by Google), the backend's does not.
        const lookalike = await googleClient('lookalike@tramvale.test');
        const { data } = await lookalike.auth.getSession();
        expect(isAdmitted(data.session, 'lookalike@tramvale.test')).toBe(true);
        expect(await loadSummary(lookalike, 30, now)).toEqual({ error: 'not allowed' });
        expect(await loadSummary(newClient(backend), 30, now)).toHaveProperty('error');
    });

    it('admits on the page only the administrator’s address signed in with Google', async () => {
        const { data: google } = await admin.auth.getSession();
        expect(isAdmitted(google.session, ADMIN)).toBe(true);
        expect(isAdmitted(google.session, 'someone@tramvale.test')).toBe(false);
        expect(isAdmitted(google.session, '')).toBe(false);
        expect(isAdmitted(null, ADMIN)).toBe(false);
        const byPassword = await signedIn(backend, 'pw-admin@tramvale.test');
        const { data: password } = await byPassword.auth.getSession();
        expect(isAdmitted(password.session, 'pw-admin@tramvale.test')).toBe(false);
    });

    it('names a missing procedure by its error code', async () => {
        const { error: unknown } = await admin.rpc('analytics_summary_missing', summaryRange(1, now));
        expect(unknown?.code).toBe('PGRST202');
        expect(summaryErrorText(unknown!)).toBe(missingProcedureText);
        await backend.query('drop function public.analytics_summary(timestamptz, timestamptz)');
        expect(await loadSummary(admin, 7, now)).toEqual({ error: missingProcedureText });
    });
});

describe('error texts', () => {
    it.each([
        [{ code: 'PGRST202', message: 'Could not find the function' }, missingProcedureText],
        [{ code: '42883', message: 'function x does not exist' }, missingProcedureText],
        // The word alone decides nothing.
        [{ code: '42501', message: 'function refused: not allowed' }, 'function refused: not allowed'],
        [{ code: 'PGRST301', message: 'JWT expired or invalid' }, 'JWT expired or invalid'],
        [{ code: 'XX000' }, 'XX000'],
    ])('maps %o', (error, text) => {
        expect(summaryErrorText(error)).toBe(text);
    });

    it('asks from the period’s start to a minute ahead', () => {
        const at = Date.UTC(2026, 0, 10, 12);
        expect(summaryRange(1, at)).toEqual({
            from_ts: '2026-01-09T12:01:00.000Z',
            to_ts: '2026-01-10T12:01:00.000Z',
        });
    });
});
