import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { produce } from 'immer';
import { parseGPX } from 'gpx';
import { describe, expect, it } from 'vitest';
import { realGPXDir } from '../../../gpx/test/fixtures';
import { freezeDocument } from './frozen-document';

/** Every object reachable from the value that is not frozen (dates are values and are left alone). */
function unfrozen(value: unknown, path = '', found: string[] = []): string[] {
    if (value === null || typeof value !== 'object' || value instanceof Date) return found;
    if (!Object.isFrozen(value)) found.push(path || '(document)');
    for (const [key, field] of Object.entries(value)) unfrozen(field, `${path}.${key}`, found);
    return found;
}

describe('freezeDocument', () => {
    it.each(readdirSync(realGPXDir).filter((name) => name.endsWith('.gpx')))(
        'freezes everything %s holds, and a change still makes a new version',
        (name) => {
            const file = freezeDocument(parseGPX(readFileSync(join(realGPXDir, name), 'utf8')));
            expect(unfrozen(file).slice(0, 5)).toEqual([]);
            const changed = produce(file, (draft) => {
                draft.metadata.name = 'changed';
            });
            expect(changed.metadata.name).toBe('changed');
            expect(changed.trk).toBe(file.trk);
        },
    );
});
