import '../test/helpers';
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { buildGPX, GPXFile, parseGPX } from 'gpx';
import { enableMapSet, freeze, produce } from 'immer';
import { describe, expect, it } from 'vitest';
import { generateTrack } from '../../../gpx/bench/generated-track';
import { realGPXDir } from '../../../gpx/test/fixtures';
import { applyDocumentPatches, diffDocuments, type DocumentMap } from './patches';
import {
    MAX_PATCHES,
    packPatches,
    readPosition,
    readRange,
    readReplay,
    recordedAfter,
    recordStep,
    storePosition,
    unpackPatches,
} from './stored-steps';
import { freshDatabase } from '../test/helpers';
import type { DocumentPatch } from './patches';
import { rememberEncoding } from '../files/block-encodings';
import { encodeBlock } from '../files/point-block';
import { BLOCK_POINTS } from '../files/stored-file';

enableMapSet();
const fixtures = readdirSync(realGPXDir).filter((name) => name.endsWith('.gpx'));

function realFile(name: string): GPXFile {
    const file = parseGPX(readFileSync(join(realGPXDir, name), 'utf8'));
    file.id = 'gpx-0';
    return freeze(new GPXFile(file), true);
}

/** What the database hands back of a stored step. */
const storedAndRead = (patches: Parameters<typeof packPatches>[0]) =>
    unpackPatches(structuredClone(packPatches(patches)));

/** Whether a list of points is left anywhere in the value. */
function holdsPointLists(value: unknown): boolean {
    if (value === null || typeof value !== 'object') return false;
    return Object.entries(value).some(
        ([key, field]) => (key === 'trkpt' && Array.isArray(field)) || holdsPointLists(field),
    );
}

describe('a stored undo step', () => {
    it.each(fixtures)('opening %s: stored as columns, it opens the same file again and closes it', (name) => {
        const file = realFile(name);
        const empty: DocumentMap = new Map();
        const opened: DocumentMap = new Map([['gpx-0', file]]);
        const step = diffDocuments(empty, opened);
        expect(holdsPointLists(packPatches(step.patches))).toBe(false);

        const reopened = applyDocumentPatches(empty, storedAndRead(step.patches)).get('gpx-0')!;
        expect(buildGPX(new GPXFile(reopened))).toBe(buildGPX(file));
        expect(applyDocumentPatches(opened, storedAndRead(step.inversePatches)).size).toBe(0);
    });

    it('keeps the cut ends of a crop, and reads a step stored with points as objects as it is', () => {
        const before = realFile('korita-zbevnica.gpx');
        const previous: DocumentMap = new Map([['gpx-0', before]]);
        const next = produce(previous as Map<string, GPXFile>, (draft) => void draft.get('gpx-0')!.crop(100, 400));
        const step = diffDocuments(previous, next);
        expect(step.inversePatches.some((patch) => patch.op === 'splice')).toBe(true);

        const undone = applyDocumentPatches(next, storedAndRead(step.inversePatches)).get('gpx-0')!;
        expect(buildGPX(new GPXFile(undone))).toBe(buildGPX(before));
        const earlier = unpackPatches(structuredClone(step.inversePatches));
        expect(buildGPX(new GPXFile(applyDocumentPatches(next, earlier).get('gpx-0')!))).toBe(buildGPX(before));
    });

    it('holds the very blocks a file was read in, and reads a step stored as one block or as objects', () => {
        const generated = parseGPX(generateTrack(2 * BLOCK_POINTS + 10));
        generated.id = 'gpx-0';
        const file = freeze(new GPXFile(generated), true);
        const points = file.trk[0].trkseg[0].trkpt;
        const blocks: ReturnType<typeof encodeBlock>[] = [];
        for (let from = 0; from < points.length; from += BLOCK_POINTS) {
            const run = points.slice(from, from + BLOCK_POINTS);
            blocks.push(encodeBlock(run));
            rememberEncoding(run, blocks.at(-1)!);
        }
        const empty: DocumentMap = new Map();
        const opened: DocumentMap = new Map([['gpx-0', file]]);
        const [add] = packPatches(diffDocuments(empty, opened).patches) as { value: { trk: unknown[] } }[];
        const segment = add.value.trk[0] as { trkseg: { trkpt: { packedRuns: unknown[] } }[] };
        expect(segment.trkseg[0].trkpt.packedRuns).toHaveLength(blocks.length);
        segment.trkseg[0].trkpt.packedRuns.forEach((block, k) => expect(block).toBe(blocks[k]));

        const original = buildGPX(file);
        const reopened = (patch: unknown) =>
            buildGPX(
                new GPXFile(
                    applyDocumentPatches(empty, unpackPatches(structuredClone([patch]) as never)).get('gpx-0')!,
                ),
            );
        expect(reopened(add)).toBe(original);
        // Written before: the points as one block of columns, and before that as objects.
        const trk = (trkpt: unknown) =>
            file.trk.map((track, t) => ({ ...track, trkseg: t === 0 ? [{ trkpt }] : track.trkseg }));
        expect(reopened({ ...add, value: { ...add.value, trk: trk({ packedPoints: encodeBlock(points) }) } })).toBe(
            original,
        );
        expect(reopened({ ...add, value: { ...file, trk: trk(points) } })).toBe(original);
    });
});

/** A step that renames file `id` from `from` to `to`. */
function renaming(id: string, from: string, to: string): [DocumentPatch[], DocumentPatch[]] {
    const path = [id, 'metadata', 'name'];
    return [[{ op: 'replace', path, value: to }], [{ op: 'replace', path, value: from }]];
}

describe('the record of steps', () => {
    it('reads back what undoes and redoes each step, and nothing beyond either end', async () => {
        const db = freshDatabase();
        expect([await readPosition(db), await readRange(db)]).toEqual([-1, { min: 0, max: 0 }]);
        expect(await readReplay(db, 'undo')).toBeUndefined();
        await recordStep(db, ...renaming('gpx-0', 'a', 'b'));
        await recordStep(db, ...renaming('gpx-0', 'b', 'c'));
        expect([await readPosition(db), await readRange(db)]).toEqual([1, { min: 0, max: 2 }]);
        expect(await readReplay(db, 'redo')).toBeUndefined();
        expect(await readReplay(db, 'undo')).toEqual({ position: 1, next: 0, patches: renaming('gpx-0', 'b', 'c')[1] });
        await storePosition(db, -1);
        expect(await readReplay(db, 'undo')).toBeUndefined();
        expect(await readReplay(db, 'redo')).toEqual({
            position: -1,
            next: 0,
            patches: renaming('gpx-0', 'a', 'b')[0],
        });
    });

    it.each([
        ['a step after the last', 3, 2, [0, 1, 2, 3]],
        ['a step after an undo drops the redo branch', 3, 1, [0, 1, 2]],
        ['a step after undoing all drops every step', 3, -1, [0]],
        [
            `step ${MAX_PATCHES + 1} drops the oldest`,
            MAX_PATCHES,
            MAX_PATCHES - 1,
            [...Array(MAX_PATCHES).keys()].map((k) => k + 1),
        ],
    ])('%s, and the range is known before it is read back', async (_, steps, position, keys) => {
        const db = freshDatabase();
        for (let k = 0; k < steps; k++) await recordStep(db, ...renaming('gpx-0', `${k}`, `${k + 1}`));
        await storePosition(db, position);
        const expected = recordedAfter(position, await readRange(db));
        await recordStep(db, ...renaming('gpx-0', 'x', 'y'));
        expect(await db.patches.toCollection().primaryKeys()).toEqual(keys);
        expect({ position: await readPosition(db), range: await readRange(db) }).toEqual(expected);
    });
});
