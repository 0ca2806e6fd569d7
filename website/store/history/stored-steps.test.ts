import '../test/helpers';
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { buildGPX, GPXFile, parseGPX } from 'gpx';
import { enableMapSet, freeze, produce } from 'immer';
import { describe, expect, it } from 'vitest';
import { realGPXDir } from '../../../gpx/test/fixtures';
import { applyDocumentPatches, diffDocuments, type DocumentMap } from './patches';
import { packPatches, unpackPatches } from './stored-steps';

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
});
