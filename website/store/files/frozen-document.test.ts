import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { produce } from 'immer';
import { parseGPX, reversalOf } from 'gpx';
import { describe, expect, it } from 'vitest';
import { realGPXDir } from '../../../gpx/test/fixtures';
import { unfrozen } from '../test/frozen';
import { freezeDocument } from './frozen-document';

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

    it('freezes the points of a list frozen before them, and a version sharing lists with a frozen one', () => {
        const read = () => parseGPX(readFileSync(join(realGPXDir, 'korita-zbevnica.gpx'), 'utf8'));
        const first = read();
        const [t, s] = [1, 0];
        expect(first.trk[t].trkseg[s].trkpt.length).toBeGreaterThan(0);
        // A reversed list is frozen as it is made, before the document holding it is.
        Object.freeze(first.trk[t].trkseg[s].trkpt);
        freezeDocument(first);
        expect(unfrozen(first).slice(0, 5)).toEqual([]);

        const second = read();
        second.trk[t] = first.trk[t];
        freezeDocument(second);
        expect(unfrozen(second).slice(0, 5)).toEqual([]);
    });

    it('freezes a reversed version, whether the list it reverses was frozen point by point or only as a list', () => {
        const read = () => parseGPX(readFileSync(join(realGPXDir, 'korita-zbevnica.gpx'), 'utf8'));
        const whole = freezeDocument(read());
        const listOnly = read();
        // Frozen as a list, its points not: their reversed copies are not frozen either.
        for (const track of listOnly.trk) for (const segment of track.trkseg) Object.freeze(segment.trkpt);
        for (const file of [whole, listOnly]) {
            const reversed = freezeDocument(produce(file, (draft) => draft.reverse()));
            const lists = (f: typeof file) => f.trk.flatMap((track) => track.trkseg.map((segment) => segment.trkpt));
            expect(lists(reversed).map((points) => reversalOf(points)?.of)).toEqual(lists(file).reverse());
            expect(unfrozen(reversed).slice(0, 5)).toEqual([]);
        }
    });
});
