import Dexie from 'dexie';
import { describe, expect, it } from 'vitest';
import { failureMessage } from './failure-message';
import { FileIdTakenError } from './file-ids';
import { quotaExceeded } from '../test/write-hook';

describe('the message for a refused step', () => {
    it.each([
        ['the quota error itself', quotaExceeded(), 'storage_full'],
        ['the quota error inside an abort', new Dexie.AbortError(quotaExceeded()), 'storage_full'],
        ["WebKitGTK's full disk: an abort with no error", new Dexie.AbortError(), 'storage_full'],
        [
            'an abort for another reason',
            new Dexie.AbortError(new DOMException('x', 'UnknownError')),
            'change_not_saved',
        ],
        ['a failed constraint', new DOMException('key exists', 'ConstraintError'), 'change_not_saved'],
        ['an unknown database error', new DOMException('I/O', 'UnknownError'), 'change_not_saved'],
        ['a file id taken by another window', new FileIdTakenError('gpx-0'), 'file_id_taken'],
        ['a plain error', new Error('boom'), 'change_not_saved'],
    ])('%s', (_, error, message) => {
        expect(failureMessage(error)).toBe(message);
    });
});
