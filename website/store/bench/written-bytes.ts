import { serialize } from 'node:v8';
import type { Database } from '../db';
import { onWrite } from '../test/write-hook';

/** Counts the structured-clone bytes of every value the database is asked to store. */
export function countWrittenBytes(db: Database): { bytes: number } {
    const counter = { bytes: 0 };
    onWrite(db, (_, request) => {
        if (request.type === 'put' || request.type === 'add') {
            for (const value of request.values) counter.bytes += serialize(value).length;
        }
    });
    return counter;
}
