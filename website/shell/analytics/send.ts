// Sends batches of rows to the backend's usage-event table.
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

/**
 * A sender that inserts into `analytics_events` at the backend's address with its publishable key. The
 * request starts before anything is awaited: a flush made as the page goes away must have it under way
 * before the page is gone, or the rows are lost.
 */
export function backendSender(url: string, key: string): BatchSender {
    const endpoint = `${url}/rest/v1/analytics_events`;
    return async (rows, keepAlive) => {
        const response = await fetch(endpoint, {
            method: 'POST',
            headers: { apikey: key, 'Content-Type': 'application/json', Prefer: 'return=minimal' },
            body: JSON.stringify(rows),
            keepalive: keepAlive,
        });
        if (!response.ok) throw new Error(`usage events refused: ${response.status}`);
    };
}
