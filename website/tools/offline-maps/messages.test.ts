import { describe, expect, it } from 'vitest';
import { formatBytes } from './format-bytes';
import { offlineMessageTables, offlineText, type OfflineMessage } from './messages';

describe('offline texts', () => {
    it.each([
        ['en', 'tooltip', undefined, 'Offline maps'],
        ['ca', 'tooltip', undefined, 'Mapes fora de línia'],
        ['es', 'download', undefined, 'Descargar'],
        // Languages without a table of their own read English.
        ['fr', 'tooltip', undefined, 'Offline maps'],
        ['uk', 'cancel', undefined, 'Cancel'],
        ['en', 'estimate', { tiles: '1,234', size: '5.0 MB' }, '1,234 tiles · ≈ 5.0 MB'],
        ['es', 'confirm_delete', { name: 'Pirineo' }, '¿Eliminar «Pirineo» de este dispositivo?'],
        ['en', 'no_such_key', undefined, 'no_such_key'],
    ])('%s %s', (lang, key, params, expected) => {
        expect(offlineText(key as OfflineMessage, params, lang)).toBe(expected);
    });

    it('has every key in each of its languages', () => {
        const english = Object.keys(offlineMessageTables.en).sort();
        expect(Object.keys(offlineMessageTables.ca!).sort()).toEqual(english);
        expect(Object.keys(offlineMessageTables.es!).sort()).toEqual(english);
    });
});

describe('formatBytes', () => {
    const KiB = 1024;
    const MiB = 1024 * KiB;
    const GiB = 1024 * MiB;
    it.each([
        [0, '1 KB'],
        [500, '1 KB'],
        [1536, '2 KB'],
        [MiB - 1, '1024 KB'],
        [MiB, '1.0 MB'],
        [5 * MiB, '5.0 MB'],
        [10 * MiB, '10 MB'],
        [50 * MiB, '50 MB'],
        [2 * GiB, '2.0 GB'],
    ])('%d bytes → %s', (bytes, text) => expect(formatBytes(bytes)).toBe(text));
});
