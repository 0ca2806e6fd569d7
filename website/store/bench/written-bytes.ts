import { serialize } from 'node:v8';
import type { Database } from '../db';

/** Counts the structured-clone bytes of every value the database is asked to store. */
export function countWrittenBytes(db: Database): { bytes: number } {
    const counter = { bytes: 0 };
    db.use({
        stack: 'dbcore',
        name: 'written-bytes',
        create: (down) => ({
            ...down,
            table: (name) => {
                const table = down.table(name);
                return {
                    ...table,
                    mutate: (request) => {
                        if (request.type === 'put' || request.type === 'add') {
                            for (const value of request.values) counter.bytes += serialize(value).length;
                        }
                        return table.mutate(request);
                    },
                };
            },
        }),
    });
    return counter;
}
