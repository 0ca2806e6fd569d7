import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { buildGPX, GPXFile, readGPX } from 'gpx';
import { describe, expect, it } from 'vitest';
import { realGPXDir } from '../../../gpx/test/fixtures';
import { packPointLists, unpackPointLists } from './packed-points';

const fixtures = readdirSync(realGPXDir).filter((name) => name.endsWith('.gpx'));

describe('points packed for a copy to another thread', () => {
    it.each(fixtures)('%s: moved as columns, the file reads back the same', (name) => {
        const data = readGPX(readFileSync(join(realGPXDir, name), 'utf8'));
        const buffers: ArrayBufferLike[] = [];
        const packed = packPointLists(data, buffers);
        const moved = structuredClone(packed, { transfer: buffers as ArrayBuffer[] });
        // The columns' memory went with the copy.
        expect(buffers.every((buffer) => buffer.byteLength === 0)).toBe(true);
        const unpacked = unpackPointLists(moved) as typeof data;
        expect(buildGPX(new GPXFile(unpacked))).toBe(buildGPX(new GPXFile(data)));
    });
});
