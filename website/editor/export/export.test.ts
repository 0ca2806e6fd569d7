import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { parseGPX, type GPXFile } from 'gpx';
import JSZip from 'jszip';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { realGPXDir } from '../../../gpx/test/fixtures';
import type { SavedData } from '../../desktop/save';

const events: [string, unknown][] = [];
const saved: { data: SavedData; name?: string; type?: string }[] = [];
const open = new Map<string, GPXFile>();
let saveWritten = true;

vi.mock('../../store', () => ({
    track: (name: string, properties: unknown) => events.push([name, properties]),
    fileStateCollection: { getFile: (id: string) => open.get(id) },
    appSettings: {},
    gpxStatistics: {},
    selection: {},
}));
vi.mock('../../desktop/save', () => ({
    saveAs: async (data: SavedData, name?: string, type?: string) => {
        saved.push({ data, name, type });
        return saveWritten;
    },
}));

const { exportFiles } = await import('./export');

function named(name: string): GPXFile {
    const file = parseGPX(readFileSync(join(realGPXDir, 'Mojstrovka.gpx'), 'utf8'));
    file.metadata.name = name;
    return file;
}

/** The compression method of every local entry header of an archive (0 = stored). */
function storageMethods(bytes: Uint8Array): number[] {
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    const methods: number[] = [];
    for (let offset = 0; offset + 30 <= bytes.length && view.getUint32(offset, true) === 0x04034b50;) {
        methods.push(view.getUint16(offset + 8, true));
        offset +=
            30 +
            view.getUint32(offset + 18, true) +
            view.getUint16(offset + 26, true) +
            view.getUint16(offset + 28, true);
    }
    return methods;
}

beforeEach(() => {
    events.length = 0;
    saved.length = 0;
    open.clear();
    saveWritten = true;
});

describe('export', () => {
    it('saves one file as a GPX document under its name', async () => {
        open.set('gpx-1', named('Vršič'));
        await exportFiles(['gpx-1'], ['extensions']);
        expect(events).toEqual([['file.export', { format: 'gpx', count: 1 }]]);
        expect(saved.map((save) => save.name)).toEqual(['Vršič.gpx']);
        expect(saved[0].type).toBe('application/gpx+xml');
        expect(parseGPX(saved[0].data as string).metadata.name).toBe('Vršič');
    });

    it('packs several files into one archive of stored entries, numbering taken names', async () => {
        for (const id of ['gpx-1', 'gpx-2', 'gpx-3']) open.set(id, named('Route'));
        await exportFiles(['gpx-3', 'gpx-missing', 'gpx-1', 'gpx-2'], []);
        expect(events).toEqual([['file.export', { format: 'zip', count: 4 }]]);
        expect(saved.map((save) => save.name)).toEqual(['gpx-files.zip']);
        const bytes = new Uint8Array(await (saved[0].data as Blob).arrayBuffer());
        const archive = await JSZip.loadAsync(bytes);
        expect(Object.keys(archive.files)).toEqual(['Route.gpx', 'Route-1.gpx', 'Route-2.gpx']);
        expect(storageMethods(bytes)).toEqual([0, 0, 0]);
    });

    it.each([
        ['one id without an open file', ['gpx-gone'], { format: 'gpx', count: 1 }],
        ['several ids without open files', ['gpx-gone', 'gpx-lost'], { format: 'zip', count: 2 }],
    ])('counts an export of %s and saves nothing', async (_, ids, properties) => {
        await exportFiles(ids, []);
        expect(events).toEqual([['file.export', properties]]);
        expect(saved).toEqual([]);
    });

    it('counts an export whose save dialog was cancelled', async () => {
        open.set('gpx-1', named('Route'));
        saveWritten = false;
        await exportFiles(['gpx-1'], []);
        expect(events).toEqual([['file.export', { format: 'gpx', count: 1 }]]);
    });
});
