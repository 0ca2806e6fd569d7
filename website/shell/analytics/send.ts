// Sends batches of rows to the backend's usage-event table through its client library.
import type { SupabaseClient } from '@supabase/supabase-js';
import type { AnalyticsRow } from './row';

/**
 * Keep-alive requests (those that may outlive the page) carry at most 64 KiB in flight; batches stay
 * below that with room for the headers.
 */
export const maxBatchBytes = 60_000;

/** Splits rows into batches whose JSON body stays under the size limit; a row too big alone goes alone. */
export function splitBatches(rows: AnalyticsRow[], limit = maxBatchBytes): AnalyticsRow[][] {
    const encoder = new TextEncoder();
    const batches: AnalyticsRow[][] = [];
    let batch: AnalyticsRow[] = [];
    let size = 2;
    for (const row of rows) {
        const rowSize = encoder.encode(JSON.stringify(row)).length + 1;
        if (batch.length > 0 && size + rowSize > limit) {
            batches.push(batch);
            batch = [];
            size = 2;
        }
        batch.push(row);
        size += rowSize;
    }
    if (batch.length > 0) batches.push(batch);
    return batches;
}

export type BatchSender = (rows: AnalyticsRow[], keepAlive: boolean) => Promise<void>;

/** A sender that inserts into `analytics_events` at the backend's address with its publishable key. */
export function backendSender(url: string, key: string): BatchSender {
    // Requests of a flush made while the page goes away are marked through their abort signal.
    const keepAliveSignals = new WeakSet<AbortSignal>();
    // The client library is loaded with the first batch, not with every page.
    let client: Promise<SupabaseClient> | undefined;
    const connect = () =>
        (client ??= import('@supabase/supabase-js').then(({ createClient }) =>
            createClient(url, key, {
                auth: {
                    persistSession: false,
                    autoRefreshToken: false,
                    detectSessionInUrl: false,
                    storageKey: 'tramvale-analytics',
                },
                global: {
                    fetch: (input, init) =>
                        fetch(input, { ...init, keepalive: init?.signal ? keepAliveSignals.has(init.signal) : false }),
                },
            }),
        ));
    // Loaded soon after the page starts, off its critical path, so a batch sent while the page goes away
    // does not wait for it.
    setTimeout(() => void connect().catch(() => {}), 0);
    return async (rows, keepAlive) => {
        const signal = new AbortController().signal;
        if (keepAlive) keepAliveSignals.add(signal);
        const { error } = await (
            await connect()
        )
            .from('analytics_events')
            .insert(rows)
            .setHeader('Prefer', 'return=minimal')
            .abortSignal(signal);
        if (error) throw new Error(error.message);
    };
}
