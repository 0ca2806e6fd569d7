import type { StoreMessage } from '../messages';
import { ChangedElsewhereError } from './changed-elsewhere';
import { FileIdTakenError } from './file-ids';

type Failure = { name?: string; inner?: { name?: string } | null } | undefined;

/** What to tell the user of a step the database refused. */
export function failureMessage(error: unknown): StoreMessage {
    if (error instanceof FileIdTakenError) return 'file_id_taken';
    if (error instanceof ChangedElsewhereError) return 'changed_elsewhere';
    const failure = error as Failure;
    if (failure?.name === 'QuotaExceededError' || failure?.inner?.name === 'QuotaExceededError') return 'storage_full';
    // WebKitGTK answers a full disk by aborting the transaction without giving an error; the store never
    // aborts one itself, so such an abort (Dexie's AbortError with nothing inside) is a full disk.
    if (failure?.name === 'AbortError' && failure.inner == null) return 'storage_full';
    return 'change_not_saved';
}
