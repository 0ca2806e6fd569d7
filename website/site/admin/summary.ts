// The analytics dashboard's one call: the backend's summary of the usage events of a period. Whether the
// caller may read it is the backend's decision; the page's own check only chooses what to show.
import type { SupabaseClient } from '@supabase/supabase-js';

export interface DayRow {
    /** A calendar date in UTC, year-month-day. */
    day: string;
}

export interface AnalyticsSummary {
    totals: {
        visitors: number;
        sessions: number;
        page_views: number;
        /** Every event, page views included. */
        events: number;
        avg_session_minutes: number | null;
        /** Percent. */
        bounce_rate: number | null;
        signed_in_sessions: number;
    };
    accounts: {
        total: number;
        new: number;
        projects: number;
        routes: number;
        active: number;
        daily: (DayRow & { count: number })[];
    };
    daily: (DayRow & { visitors: number; sessions: number; page_views: number })[];
    tools: { tool: string; opens: number; sessions: number }[];
    actions: { name: string; count: number }[];
    funnel: { sessions: number; used_app: number; had_route: number; exported: number };
    /** Hours 0 to 23 in Madrid time. */
    hours: { hour: number; sessions: number }[];
    devices: KeyVisitors[];
    platforms: KeyVisitors[];
    languages: KeyVisitors[];
    timezones: KeyVisitors[];
    pages: { path: string; views: number; visitors: number }[];
    referrers: { key: string; sessions: number }[];
    details: { name: string; value: string | null; count: number }[];
    recent: {
        created_at: string;
        name: string;
        path: string;
        props: Record<string, unknown> | null;
        device: string;
        platform: string;
        signed_in: boolean;
    }[];
}

export interface KeyVisitors {
    key: string;
    visitors: number;
}

export interface Period {
    days: number;
    label: string;
}

export const periods: Period[] = [
    { days: 1, label: '24 h' },
    { days: 7, label: '7 dies' },
    { days: 30, label: '30 dies' },
    { days: 90, label: '90 dies' },
    { days: 365, label: '1 any' },
];

export const initialPeriodDays = 30;

const DAY_MS = 86_400_000;
/** Events of the last minute are counted too, whatever the clocks of the page and the backend say. */
const AHEAD_MS = 60_000;

export const missingProcedureText = 'Falta executar la migració 0004_analytics.sql a Supabase.';

/** PostgREST's "no such function in the schema cache", and PostgreSQL's undefined function. */
const MISSING_PROCEDURE_CODES = new Set(['PGRST202', '42883']);

/** The text the dashboard shows for a failed call. */
export function summaryErrorText(error: { code?: string; message?: string }): string {
    if (error.code && MISSING_PROCEDURE_CODES.has(error.code)) return missingProcedureText;
    return error.message || String(error.code ?? error);
}

export function summaryRange(days: number, now: number): { from_ts: string; to_ts: string } {
    const to = now + AHEAD_MS;
    return { from_ts: new Date(to - days * DAY_MS).toISOString(), to_ts: new Date(to).toISOString() };
}

export type SummaryResult = { summary: AnalyticsSummary } | { error: string };

/** Asks the backend for the summary of the last `days` days. */
export async function loadSummary(client: SupabaseClient, days: number, now = Date.now()): Promise<SummaryResult> {
    const { data, error } = await client.rpc('analytics_summary', summaryRange(days, now));
    if (error) return { error: summaryErrorText(error) };
    return { summary: data as AnalyticsSummary };
}

/** The parts of a session the admission reads. */
export interface AdmissionSession {
    user: { email?: string | null; app_metadata?: { providers?: unknown } | null };
}

/** The administrator's account, signed in with Google. */
export function isAdmitted(session: AdmissionSession | null, adminEmail: string): boolean {
    if (!session || adminEmail === '') return false;
    const providers = session.user.app_metadata?.providers;
    return session.user.email === adminEmail && Array.isArray(providers) && (providers as unknown[]).includes('google');
}
