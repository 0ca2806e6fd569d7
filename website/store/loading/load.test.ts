import '../test/helpers';
import { readdirSync, readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { buildGPX, ListFileItem, parseGPX } from 'gpx';
import { get } from 'svelte/store';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { generateTrack } from '../../../gpx/bench/generated-track';
import { realGPXDir } from '../../../gpx/test/fixtures';
import { Database } from '../db';
import { fileStateCollection } from '../files/collection';
import { BLOCK_POINTS } from '../files/stored-file';
import { fileActionManager } from '../history/file-action-manager';
import { provideAnalytics } from '../../shell/ports/analytics';
import { mapView, type BoundsBox } from '../ports/map-view';
import { provideToast, type Toast } from '../../shell/ports/toast';
import { provideToolOpener } from '../ports/tool';
import { selection } from '../selection/selection';
import { appSettings } from '../settings/app-settings';
import { freshDatabase, until } from '../test/helpers';
import { openProgramStore, openStore, untilLoaded, type ProgramStore } from '../test/store-fixture';
import { documentOf, settled, summary } from '../actions/test/documents';
import { decodeGPXBytes, MAX_GPX_FILE_BYTES } from './decode';
import { triggerFileInput } from './file-input';
import { boundsManager } from './bounds-manager';
import { loadFile, loadFiles, nameWithoutExtension, type GPXSource } from './load';
import { createFile, newGPXFile } from './new-file';

const here = fileURLToPath(new URL('.', import.meta.url));

/** A file as the browser hands it over. */
function source(name: string, content: string | Uint8Array): GPXSource {
    const bytes = typeof content === 'string' ? new TextEncoder().encode(content) : content;
    return { name, size: bytes.byteLength, arrayBuffer: async () => bytes.slice().buffer };
}

const gpx = (
    name: string,
    body = '<trk><trkseg><trkpt lat="46" lon="6"/><trkpt lat="46.1" lon="6.1"/></trkseg></trk>',
) =>
    `<?xml version="1.0"?><gpx version="1.1" creator="t"><metadata>${name ? `<name>${name}</name>` : ''}</metadata>${body}</gpx>`;

let store: ProgramStore | undefined;
let toasts: { error: ReturnType<typeof vi.fn> };
let events: [string, Record<string, unknown> | undefined][];

async function open(): Promise<void> {
    toasts = { error: vi.fn() };
    events = [];
    provideToast({ success: vi.fn(), info: vi.fn(), warning: vi.fn(), ...toasts } as unknown as Toast);
    provideAnalytics((name, properties) => events.push([name, properties]));
    store = await openProgramStore(freshDatabase());
    await settled();
}

afterEach(async () => {
    await store?.close();
    store = undefined;
});

const position = async () => (await store!.db.settings.get('patchIndex')) as number | undefined;

describe('decoding GPX bytes', () => {
    const name = 'Étape à Zürich €';
    const xml = (encoding?: string) =>
        `<?xml version="1.0"${encoding ? ` encoding="${encoding}"` : ''}?><gpx><metadata><name>${name}</name></metadata></gpx>`;
    const utf16 = (text: string, bigEndian: boolean, bom: boolean) => {
        const bytes = Buffer.from((bom ? '\uFEFF' : '') + text, 'utf16le');
        if (bigEndian) for (let k = 0; k < bytes.length; k += 2) [bytes[k], bytes[k + 1]] = [bytes[k + 1], bytes[k]];
        return new Uint8Array(bytes);
    };
    const windows1252 = (text: string) => new Uint8Array(Buffer.from(text.replace('€', '\x80'), 'latin1'));

    it.each([
        ['UTF-8 without declaration', new TextEncoder().encode(xml())],
        ['UTF-8 with a byte-order mark', new Uint8Array([0xef, 0xbb, 0xbf, ...new TextEncoder().encode(xml('UTF-8'))])],
        ['UTF-16 little-endian with a byte-order mark', utf16(xml('UTF-16'), false, true)],
        ['UTF-16 big-endian with a byte-order mark', utf16(xml('UTF-16'), true, true)],
        ['UTF-16 little-endian without a byte-order mark', utf16(xml('UTF-16'), false, false)],
        ['windows-1252 declared', windows1252(xml('windows-1252'))],
        ['ISO-8859-1 declared (read as its windows-1252 superset)', windows1252(xml('ISO-8859-1'))],
        ['single-byte text that declares UTF-8 wrongly', windows1252(xml('UTF-8'))],
        ['single-byte text without declaration', windows1252(xml())],
    ])('%s', (_case, bytes) => {
        const text = decodeGPXBytes(bytes);
        expect(text).toContain(`<name>${name}</name>`);
        expect(text.startsWith('<?xml')).toBe(true);
    });
});

describe('loading files', () => {
    it('names a file without a name after its file name without the last extension', async () => {
        await open();
        const names = await Promise.all(
            ['track.gpx', 'my.route.gpx', 'route'].map(
                async (fileName) => (await loadFile(source(fileName, gpx(''))))?.metadata.name,
            ),
        );
        expect(names).toEqual(['track', 'my.route', 'route']);
        expect((await loadFile(source('x.gpx', gpx('Own name'))))?.metadata.name).toBe('Own name');
    });

    it('refuses a file above the size limit, by name', async () => {
        await open();
        const huge: GPXSource = { name: 'huge.gpx', size: MAX_GPX_FILE_BYTES + 1, arrayBuffer: vi.fn() };
        expect(await loadFile(huge)).toBeUndefined();
        expect(huge.arrayBuffer).not.toHaveBeenCalled();
        expect(toasts.error).toHaveBeenCalledWith(expect.stringContaining('huge.gpx'), undefined);
    });

    it('loads readable files in one step, reports the others by name, selects the first and records the load', async () => {
        await open();
        const step = await position();
        const ids = await loadFiles([
            source('a.gpx', gpx('A')),
            source('notes.txt', 'not gpx at all'),
            source('empty.gpx', ''),
            source('c.gpx', gpx('C')),
        ]);
        await settled();
        expect(summary()).toEqual(['A|2', 'C|2']);
        expect(ids).toEqual(['gpx-0', 'gpx-1']);
        expect(await position()).toBe((step ?? -1) + 1);
        await until(() => get(selection).has(new ListFileItem('gpx-0')), 'first file selected');
        expect(events).toEqual([['file.load', { count: 2 }]]);
        expect(toasts.error.mock.calls.map(([text]) => text)).toEqual([
            expect.stringContaining('notes.txt'),
            expect.stringContaining('empty.gpx'),
        ]);
    });

    it('adds nothing and records nothing when no file could be read', async () => {
        await open();
        const step = await position();
        expect(await loadFiles([source('bad.gpx', 'plain text, no markup'), source('none.gpx', '<kml/>')])).toEqual([]);
        await settled();
        expect(summary()).toEqual([]);
        expect(await position()).toBe(step);
        expect(events).toEqual([]);
        expect(toasts.error).toHaveBeenCalledTimes(2);
    });

    it('loads every real GPX file at once, a broken one among them reported, and a Latin-1 file with its accents', async () => {
        await open();
        const real = readdirSync(realGPXDir)
            .filter((name) => name.endsWith('.gpx'))
            .sort()
            .map((name) => source(name, new Uint8Array(readFileSync(resolve(realGPXDir, name)))));
        const latin1 = source(
            'latin1-accents.gpx',
            new Uint8Array(readFileSync(resolve(here, 'fixtures/latin1-accents.gpx'))),
        );
        const broken = source(
            'broken.gpx',
            new TextDecoder().decode(readFileSync(resolve(realGPXDir, real[0].name))).slice(0, 300),
        );
        const ids = await loadFiles([...real.slice(0, 3), broken, ...real.slice(3), latin1]);
        await settled();
        expect(ids).toHaveLength(real.length + 1);
        expect(toasts.error).toHaveBeenCalledOnce();
        expect(toasts.error.mock.calls[0][0]).toContain('broken.gpx');
        expect(events).toEqual([['file.load', { count: real.length + 1 }]]);
        const accented = fileActionManager.documents.get(ids.at(-1)!)!;
        expect(accented.metadata.name).toBe('Étape à Besançon');
        expect(accented.trk[0].name).toBe('Montée de la Citadelle, côte à 12 %');
        expect(accented.wpt[0].name).toBe('Café du Pont');
        const unicode = fileActionManager.documents.get(
            ids[real.findIndex((file) => file.name === 'unicode_with_bom.gpx')],
        )!;
        expect(unicode.getNumberOfTrackPoints() + unicode.wpt.length).toBeGreaterThan(0);
    });
});

describe('reporting files that were not opened', () => {
    it.each([
        [
            'cut.gpx',
            gpx('Cut').slice(0, -20),
            'cut.gpx was not opened: it is damaged (the XML is not well formed at line 1).',
        ],
        [
            'lines.gpx',
            '<?xml version="1.0"?>\n<gpx>\n  <trk>\n    <name a="b>a</name>\n</gpx>',
            'lines.gpx was not opened: it is damaged (the XML is not well formed at line 4).',
        ],
        ['notes.txt', 'not gpx at all', 'notes.txt was not opened: it is not a GPX file.'],
        ['route.kml', '<?xml version="1.0"?><kml><Document/></kml>', 'route.kml was not opened: it is not a GPX file.'],
        ['empty.gpx', '', 'empty.gpx was not opened: it is not a GPX file.'],
    ])('tells the user why %s was not opened', async (name, content, message) => {
        await open();
        expect(await loadFile(source(name, content))).toBeUndefined();
        expect(toasts.error.mock.calls).toEqual([[message, undefined]]);
    });

    it('reads a big file in the same way, damaged or whole', async () => {
        await open();
        const points = Array.from({ length: 20_000 }, (_, i) => `<trkpt lat="46.${i}" lon="6"><ele>${i}</ele></trkpt>`);
        const whole = gpx('Big', `<trk><trkseg>${points.join('\n')}</trkseg></trk>`);
        expect(whole.length).toBeGreaterThan(1024 * 1024);
        expect((await loadFile(source('big.gpx', whole)))?.getNumberOfTrackPoints()).toBe(20_000);
        // Cut inside the last point's start tag: a file cut between tags is read with the points it holds.
        const cut = whole.slice(0, whole.lastIndexOf(' lon='));
        expect(await loadFile(source('cut.gpx', cut))).toBeUndefined();
        const lastLine = cut.split('\n').length;
        expect(lastLine).toBeGreaterThan(19_000);
        expect(toasts.error.mock.calls).toEqual([
            [`cut.gpx was not opened: it is damaged (the XML is not well formed at line ${lastLine}).`, undefined],
        ]);
    });
});

describe('fitting the map to loaded files', () => {
    afterEach(() => mapView.set(undefined));

    it('skips points out of range and lists every file even when the map cannot fit', async () => {
        await open();
        boundsManager.reset();
        const fits: BoundsBox[] = [];
        mapView.set({
            fitBounds(box) {
                fits.push(box);
                throw new Error('Invalid LngLat latitude value: must be between -90 and 90');
            },
        });
        const far =
            '<trk><trkseg><trkpt lat="91.5" lon="6"/><trkpt lat="46" lon="6"/><trkpt lat="46.2" lon="6.2"/></trkseg></trk>';
        await loadFiles([source('far.gpx', gpx('Far', far))]);
        await settled();
        await loadFiles([source('next.gpx', gpx('Next'))]);
        await settled();
        expect(summary()).toEqual(['Far|2', 'Next|2']);
        await until(() => fits.length === 2, 'both loads tried to fit the map');
        expect(fits[0]).toEqual({ west: 6, south: 46, east: 6.2, north: 46.2 });
    });
});

describe('new files', () => {
    it('numbers a new file one past the largest new-file number in use', async () => {
        expect(newGPXFile(['New file 2', 'New file 7', 'New file', 'New file draft', 'Other 9']).metadata.name).toBe(
            'New file 8',
        );
        expect(newGPXFile([]).metadata.name).toBe('New file 1');
        const file = newGPXFile([]);
        expect(file.trk).toHaveLength(1);
        expect(file.trk[0].trkseg).toHaveLength(1);
    });

    it('creates a file, selects it, opens the routing tool and records the drawing', async () => {
        await open();
        store = store!;
        const opened: string[] = [];
        provideToolOpener((tool) => opened.push(tool));
        await fileActionManager.applyGlobal((draft) => {
            draft.set('gpx-0', documentOf('gpx-0', 'New file 2', [{ segments: [1] }]));
        });
        const id = await createFile();
        await settled();
        expect(id).toBe('gpx-1');
        expect(summary()).toEqual(['New file 2|1', 'New file 3|0']);
        await until(() => get(selection).has(new ListFileItem('gpx-1')), 'new file selected');
        expect(opened).toEqual(['routing']);
        expect(events).toEqual([['route.draw', {}]]);
    });

    it('opens the file chooser for several GPX files and loads the chosen ones', async () => {
        await open();
        const input = {
            type: '',
            accept: '',
            multiple: false,
            files: [source('chosen.gpx', gpx('Chosen'))] as unknown as FileList,
            listeners: [] as (() => void)[],
            addEventListener(_event: string, listener: () => void) {
                this.listeners.push(listener);
            },
            click() {
                for (const listener of this.listeners) listener();
            },
        };
        vi.stubGlobal('document', { createElement: () => input });
        try {
            triggerFileInput();
        } finally {
            vi.unstubAllGlobals();
        }
        expect(input).toMatchObject({ type: 'file', accept: '.gpx', multiple: true });
        await until(() => fileActionManager.documents.size === 1, 'chosen file loaded');
        await settled();
        expect(summary()).toEqual(['Chosen|2']);
    });
});

describe('opening, then a restart', () => {
    it('the opened files read back the same after a restart; undo closes them and redo opens them again', async () => {
        const db = freshDatabase();
        await open();
        const files = [
            source('korita-zbevnica.gpx', new Uint8Array(readFileSync(resolve(realGPXDir, 'korita-zbevnica.gpx')))),
            // Several blocks of points in one segment.
            source('ride.gpx', generateTrack(2 * BLOCK_POINTS + 345)),
        ];
        await store!.close();
        store = await openProgramStore(db);
        const ids = await loadFiles(files);
        await fileActionManager.whenIdle();
        const texts = ids.map((id) => buildGPX(fileActionManager.documents.get(id)!));
        // As the reader reads them on its own, named after their file when they have no name.
        const read = await Promise.all(
            files.map(async (file) => {
                const document = parseGPX(decodeGPXBytes(new Uint8Array(await file.arrayBuffer())));
                document.metadata.name ||= nameWithoutExtension(file.name);
                return buildGPX(document);
            }),
        );
        expect(texts).toEqual(read);

        // A restart: the program's store lets go of the database, a new one reads it.
        fileStateCollection.disconnectFromDatabase();
        appSettings.disconnectFromDatabase();
        const restarted = await openStore(new Database(db.name));
        try {
            await untilLoaded(restarted);
            const shown = () =>
                ids.map((id) => restarted.collection.getFile(id) && buildGPX(restarted.collection.getFile(id)!));
            expect(shown()).toEqual(texts);
            await restarted.manager.undo();
            await restarted.manager.whenIdle();
            await until(() => ids.every((id) => !restarted.collection.getFile(id)), 'files closed');
            await restarted.manager.redo();
            await restarted.manager.whenIdle();
            await untilLoaded(restarted);
            expect(shown()).toEqual(texts);
        } finally {
            restarted.close();
            await db.delete();
            store = undefined;
        }
    });
});
