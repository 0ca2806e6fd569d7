import '../test/helpers';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { serialize } from 'node:v8';
import { buildGPX, GPXFile, parseGPX, reversalOf, TrackPoint } from 'gpx';
import { freeze, produce, type Draft } from 'immer';
import { afterEach, describe, expect, it } from 'vitest';
import { realGPXDir } from '../../../gpx/test/fixtures';
import { Database } from '../db';
import { freshDatabase } from '../test/helpers';
import { openStore, untilLoaded, type OpenStore, discardStore } from '../test/store-fixture';
import type { DraftMap } from './file-action-manager';
import { applyDocumentPatches, diffDocuments, type DocumentMap } from './patches';

/** The largest real fixture: four tracks of one segment each, with times and elevations. */
function realFile(name = 'korita-zbevnica.gpx'): GPXFile {
    const file = parseGPX(readFileSync(join(realGPXDir, name), 'utf8'));
    file.id = 'gpx-0';
    return freeze(new GPXFile(file), true);
}

function middlePoint(file: GPXFile): [number, number] {
    const segment = file.trk[1].trkseg[0];
    return [1, Math.floor(segment.trkpt.length / 2)];
}

/** Edits as the file actions make them, each with the most the step may hold (bytes of both directions). */
const edits: [string, (file: GPXFile) => void, (points: number) => number][] = [
    ['reverse the file', (file) => file.reverse(), () => 2_000],
    ['reverse one track', (file) => file.reverseTrackSegment(2, 0), () => 1_000],
    [
        'delete one point',
        (file) => {
            const [t, i] = middlePoint(file);
            file.replaceTrackPoints(t, 0, i, i, []);
        },
        () => 1_000,
    ],
    [
        'move one point',
        (file) => {
            const [t, i] = middlePoint(file);
            const point = file.trk[t].trkseg[0].trkpt[i];
            file.replaceTrackPoints(t, 0, i, i, [new TrackPoint({ ...point, attributes: { lat: 46, lon: 14 } })]);
        },
        () => 1_000,
    ],
    ['crop across segments', (file) => file.crop(100, 400), (points) => (points - 301) * 140],
    ['crop inside one segment', (file) => file.trk[1].trkseg[0].crop(10, 20), (points) => points * 140],
    ['rename the track', (file) => void (file.trk[0].name = 'Renamed'), () => 500],
];

/** Runs an edit on the draft of the file, seen as the manager's recipes see it. */
const editing = (edit: (file: GPXFile) => void) => (draft: Draft<Map<string, GPXFile>>) =>
    edit((draft as unknown as DraftMap).get('gpx-0')!);

describe('an undo step holds what changed', () => {
    it.each(edits)('%s: patches redo and undo it exactly, in a few bytes', (_, edit, limit) => {
        const before = realFile();
        const previous: DocumentMap = new Map([['gpx-0', before]]);
        const next = produce(previous as Map<string, GPXFile>, editing(edit));
        const step = diffDocuments(previous, next);

        const redone = applyDocumentPatches(previous, step.patches).get('gpx-0')!;
        const undone = applyDocumentPatches(next, step.inversePatches).get('gpx-0')!;
        expect(buildGPX(new GPXFile(redone))).toBe(buildGPX(new GPXFile(next.get('gpx-0')!)));
        expect(buildGPX(new GPXFile(undone))).toBe(buildGPX(before));
        expect(serialize(step).length).toBeLessThan(limit(before.getNumberOfTrackPoints()));
    });

    it.each(edits.filter(([name]) => name.startsWith('reverse')))(
        '%s: the reversal the model reports is the one comparing every point finds',
        (_, edit) => {
            // Unfrozen lists carry no report of their reversal, so every point is compared.
            const thawed = parseGPX(readFileSync(join(realGPXDir, 'korita-zbevnica.gpx'), 'utf8'));
            const compared = diffDocuments(
                new Map([['gpx-0', thawed]]),
                produce(new Map([['gpx-0', thawed]]), editing(edit)),
            );
            const previous: DocumentMap = new Map([['gpx-0', realFile()]]);
            const next = produce(previous as Map<string, GPXFile>, editing(edit));
            const lists: unknown[] = [];
            next.get('gpx-0')!.forEachSegment((segment) => reversalOf(segment.trkpt) && lists.push(segment.trkpt));
            expect(lists.length).toBeGreaterThan(0);
            const reported = diffDocuments(previous, next);
            expect(reported.patches.some((patch) => patch.op === 'reverse' && 'mirror' in patch)).toBe(true);
            expect(reported).toEqual(compared);
        },
    );

    it('adds and removes whole files, and a change of nothing records nothing', () => {
        const file = realFile();
        const empty: DocumentMap = new Map();
        const added: DocumentMap = new Map([['gpx-0', file]]);
        expect(diffDocuments(added, added)).toEqual({ patches: [], inversePatches: [] });
        const step = diffDocuments(empty, added);
        expect(step.patches.map((p) => [p.op, p.path])).toEqual([['add', ['gpx-0']]]);
        expect(step.inversePatches.map((p) => [p.op, p.path])).toEqual([['remove', ['gpx-0']]]);
        expect(applyDocumentPatches(added, step.inversePatches).size).toBe(0);
    });
});

let store: OpenStore | undefined;

afterEach(async () => {
    store = await discardStore(store);
});

function written(s: OpenStore): string {
    return buildGPX(s.collection.getFile('gpx-0')!);
}

describe('undo and redo across a restart', () => {
    it.each(edits.filter(([name]) => !name.startsWith('rename')))(
        '%s: the original and the edited file come back exactly',
        async (_, edit) => {
            const db = freshDatabase();
            const first = await openStore(db);
            await first.manager.applyGlobal((draft) => void draft.set('gpx-0', realFile()));
            await first.manager.whenIdle();
            await untilLoaded(first);
            const original = written(first);
            await first.manager.applyToFile('gpx-0', edit);
            await first.manager.whenIdle();
            await untilLoaded(first);
            const edited = written(first);
            expect(edited).not.toBe(original);
            first.close();

            store = await openStore(new Database(db.name));
            await untilLoaded(store);
            expect(written(store)).toBe(edited);
            await store.manager.undo();
            await store.manager.whenIdle();
            await untilLoaded(store);
            expect(written(store)).toBe(original);
            store.close();

            store = await openStore(new Database(db.name));
            await untilLoaded(store);
            await store.manager.redo();
            await store.manager.whenIdle();
            await untilLoaded(store);
            expect(written(store)).toBe(edited);
        },
    );
});
