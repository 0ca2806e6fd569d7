import { GPXFile } from 'gpx';
import { describe, expect, it } from 'vitest';
import type { DocumentMap, DocumentPatch } from './patches';
import { ShownVersions } from './shown-versions';

const file = (name: string) => {
    const document = new GPXFile();
    document.metadata.name = name;
    return document;
};
const [a0, a1, b0, b1] = ['a0', 'a1', 'b0', 'b1'].map(file);
const before: DocumentMap = new Map([
    ['a', a0],
    ['b', b0],
]);
const after: DocumentMap = new Map([
    ['a', a1],
    ['b', b1],
]);
const touching = (...ids: string[]): DocumentPatch[] =>
    ids.map((id) => ({ op: 'replace', path: [id, 'metadata'], value: {} }));

describe('the versions shown around a step', () => {
    it.each([
        [
            'undo from the versions after',
            'undo',
            after,
            undefined,
            [
                ['a', a0],
                ['b', b0],
            ],
        ],
        [
            'redo from the versions before',
            'redo',
            before,
            undefined,
            [
                ['a', a1],
                ['b', b1],
            ],
        ],
        [
            'undo of a stored step that changes the same files',
            'undo',
            after,
            touching('a', 'b', 'a'),
            [
                ['a', a0],
                ['b', b0],
            ],
        ],
        ['undo with a file at another version', 'undo', new Map([...after, ['b', file('b2')]]), undefined, undefined],
        ['redo from the versions after', 'redo', after, undefined, undefined],
        ['a stored step that changes another file', 'undo', after, touching('a', 'c'), undefined],
        ['a stored step that changes fewer files', 'undo', after, touching('a'), undefined],
    ] as const)('%s', (_, direction, documents, patches, expected) => {
        const shown = new ShownVersions();
        shown.remember(4, ['a', 'b'], before, after);
        const replay = shown.replay(4, direction, documents as DocumentMap, patches as DocumentPatch[] | undefined);
        expect(replay).toEqual(expected);
        replay?.forEach(([id, document]) => expect(document).toBe((direction === 'undo' ? before : after).get(id)));
    });

    it('keeps the last two steps, and none once told to forget', () => {
        const shown = new ShownVersions();
        for (const index of [1, 2, 3]) shown.remember(index, ['a'], before, after);
        expect([1, 2, 3].map((index) => shown.replay(index, 'undo', after) !== undefined)).toEqual([false, true, true]);
        shown.forget();
        expect(shown.replay(3, 'undo', after)).toBeUndefined();
    });
});
