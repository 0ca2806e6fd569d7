// A committed field: shown in the row at once, then sent as that one column.
import { updateTripRow } from '../../cloud/trips';
import type { TripRow, TripTable } from '../../cloud/types';
import { runTripAction } from './trip-action';

export function commitField<Row extends TripRow, Column extends keyof Row & string>(
    table: TripTable,
    row: Row,
    column: Column,
    value: Row[Column],
): Promise<void> {
    row[column] = value;
    return runTripAction(() => updateTripRow(table, row.id, { [column]: value }));
}
