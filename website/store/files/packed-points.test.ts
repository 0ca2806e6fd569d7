import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { buildGPX, GPXFile, parseGPX, readGPX, writeGPXBytes, type ExcludeKey, type GPXFileType } from 'gpx';
import { describe, expect, it } from 'vitest';
import { generateTrack } from '../../../gpx/bench/generated-track';
import { realGPXDir } from '../../../gpx/test/fixtures';
import { packPointLists, unpackPointLists, unpackPointListsToWrite } from './packed-points';

const text = (bytes: Uint8Array) => Buffer.from(bytes).toString('latin1');

const fixtures = readdirSync(realGPXDir).filter((name) => name.endsWith('.gpx'));

/** The value packed and moved to another thread, as the page sends it to the worker. */
function moved(value: unknown): unknown {
    const buffers: ArrayBufferLike[] = [];
    const packed = packPointLists(value, buffers);
    const copy = structuredClone(packed, { transfer: buffers as ArrayBuffer[] });
    // The columns' memory went with the copy.
    expect(buffers.every((buffer) => buffer.byteLength === 0)).toBe(true);
    return copy;
}

describe('points packed for a copy to another thread', () => {
    it.each(fixtures)('%s: moved as columns, the file reads back the same', (name) => {
        const data = readGPX(readFileSync(join(realGPXDir, name), 'utf8'));
        const unpacked = unpackPointLists(moved(data)) as typeof data;
        expect(buildGPX(new GPXFile(unpacked))).toBe(buildGPX(new GPXFile(data)));
    });

    const texts: [string, () => string][] = [
        ...fixtures.map((name): [string, () => string] => [name, () => readFileSync(join(realGPXDir, name), 'utf8')]),
        ['a generated ride', () => generateTrack(3_000)],
    ];
    const exclusions: ExcludeKey[][] = [[], ['time', 'hr'], ['atemp', 'cad', 'power', 'extensions']];

    it.each(texts)(
        '%s: written straight from the columns, the text is what the unpacked points write',
        (_, gpxText) => {
            // A read document (the model's frozen points) as the editor exports it, and the plain data read.
            for (const value of [parseGPX(gpxText()), readGPX(gpxText())])
                for (const exclude of exclusions) {
                    const points = unpackPointLists(moved(value)) as GPXFileType;
                    const columns = unpackPointListsToWrite(moved(value)) as GPXFileType;
                    // Bytes compared as their text: a deep equality of long arrays takes minutes.
                    expect(text(writeGPXBytes(columns, exclude))).toBe(text(writeGPXBytes(points, exclude)));
                }
        },
    );
});
