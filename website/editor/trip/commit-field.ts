// A committed field: shown in the row at once, then sent as that one column.
import { updateTripRow } from '../../cloud/trips';
import type { TripRow, TripTable } from '../../cloud/types';
import { runTripAction } from './trip-action';

const sending = new Set<Promise<void>>();

export function commitField<Row extends TripRow, Column extends keyof Row & string>(
    table: TripTable,
    row: Row,
    column: Column,
    value: Row[Column],
): Promise<void> {
    row[column] = value;
    const sent = runTripAction(() => updateTripRow(table, row.id, { [column]: value }));
    sending.add(sent);
    void sent.finally(() => sending.delete(sent));
    return sent;
}

/**
 * Settles once every field commit sent so far has had its answer: a reload waits for it, so that it never
 * reads a row before an edit the user already made and shows the old value again.
 */
export async function commitsAnswered(): Promise<void> {
    await Promise.all(sending);
}
