// Rows of the trip planner's tables, all keyed by project.
import { requireBackend } from './backend';
import { fetchWithFallback } from './offline-data';
import { unwrapResult } from './query';
import type { TripRow, TripTable } from './types';

/**
 * The order the trip tabs read each table in; offline copies are kept in the same order. Rows that tie keep
 * the order they were made in, and then their id: the server's own order changes as rows are updated.
 */
export const tripTableOrder: Readonly<Record<TripTable, readonly string[]>> = {
    stages: ['position', 'created_at', 'id'],
    stops: ['created_at', 'id'],
    budget_items: ['category', 'created_at', 'id'],
    checklist_items: ['list_name', 'position', 'created_at', 'id'],
    documents: ['created_at', 'id'],
    journal_entries: ['day', 'created_at', 'id'],
};

/** Every column of the project's rows, ordered by each column in turn, ascending with missing values last. */
export function listTripRows<Row extends TripRow = TripRow>(
    table: TripTable,
    projectId: string,
    orderColumns: readonly string[] = tripTableOrder[table],
): Promise<Row[]> {
    return fetchWithFallback(`${table}:${projectId}`, async () => {
        let query = requireBackend().from(table).select('*').eq('project_id', projectId);
        for (const column of orderColumns) query = query.order(column, { ascending: true, nullsFirst: false });
        return unwrapResult(await query.retry(false)) as Row[];
    });
}

export async function insertTripRows<Row extends TripRow = TripRow>(
    table: TripTable,
    rows: Record<string, unknown>[],
): Promise<Row[]> {
    return unwrapResult(await requireBackend().from(table).insert(rows).select()) as Row[];
}

export async function updateTripRow(table: TripTable, id: string, patch: Record<string, unknown>): Promise<void> {
    unwrapResult(await requireBackend().from(table).update(patch).eq('id', id));
}

export async function deleteTripRows(table: TripTable, ids: string[]): Promise<void> {
    if (ids.length === 0) return;
    unwrapResult(await requireBackend().from(table).delete().in('id', ids));
}
