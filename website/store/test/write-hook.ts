import type { DBCoreMutateRequest } from 'dexie';
import type { Database } from '../db';

/**
 * Runs `hook` on every write the database is asked for, before it happens; a hook that throws refuses the
 * write with its error (a full disk, say).
 */
export function onWrite(db: Database, hook: (table: string, request: DBCoreMutateRequest) => void): void {
    db.use({
        stack: 'dbcore',
        name: 'write-hook',
        create: (down) => ({
            ...down,
            table: (name) => {
                const table = down.table(name);
                return {
                    ...table,
                    mutate: (request) => {
                        try {
                            hook(name, request);
                        } catch (error) {
                            return Promise.reject(error);
                        }
                        return table.mutate(request);
                    },
                };
            },
        }),
    });
}

/** The browser's answer to a write beyond the storage quota. */
export function quotaExceeded(): DOMException {
    return new DOMException('The quota has been exceeded.', 'QuotaExceededError');
}
