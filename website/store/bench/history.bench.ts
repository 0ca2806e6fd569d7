// Edits of a big generated track and of the largest real fixture through the real file actions: the time of
// the action, of its undo and of its redo until the new document and the selection statistics are shown, and
// until the step is stored (the write follows behind the view),
// the bytes the undo step holds, and the bytes the step wrote to the database. Each figure stands beside a
// reference measured in the same run: a one-field rename step and a structured clone of the document.
// Runs in node on fake-indexeddb, whose structured clones stand in for the browser's storage.
import 'fake-indexeddb/auto';
import { readFileSync } from 'node:fs';
import { serialize } from 'node:v8';
import { parseGPX, type GPXFile } from 'gpx';
import { get } from 'svelte/store';
import { test } from 'vitest';
import { generateTrack, POINTS } from '../../../gpx/bench/generated-track';
import { fileActions } from '../actions/file-actions';
import { Database } from '../db';
import { fileStateCollection } from '../files/collection';
import { fileActionManager } from '../history/file-action-manager';
import { selection } from '../selection/selection';
import { gpxStatistics } from '../selection/statistics';
import { appSettings } from '../settings/app-settings';
import { countWrittenBytes } from './written-bytes';

const kilobytes = (bytes: number) => `${(bytes / 1024).toFixed(1).padStart(9)} kB`;
const report: string[] = [];
const log = (line: string) => report.push(line);
const ms = (value: number) => `${value.toFixed(0).padStart(6)} ms`;

/** Until the new document and its selection statistics are shown, and until the step is stored. */
interface Timing {
    shown: number;
    stored: number;
}

interface Figures {
    action: Timing;
    undo: Timing;
    redo: Timing;
    step: number;
    written: number;
}

/** Runs one step (or undo, redo): the time until the page shows it, and until it is stored. */
async function timed(run: () => Promise<unknown> | void): Promise<Timing> {
    const state = fileStateCollection.getFileState('gpx-0')!;
    const before = state.file;
    let shown = 0;
    const begin = performance.now();
    const stop = state.subscribe((value) => {
        if (shown > 0 || value?.file === before) return;
        get(gpxStatistics);
        shown = performance.now() - begin;
    });
    await run();
    await fileActionManager.whenIdle();
    stop();
    return { shown, stored: performance.now() - begin };
}

async function stepBytes(db: Database): Promise<number> {
    const position = await db.settings.get('patchIndex');
    return serialize(await db.patches.get(position as number)).length;
}

async function measure(db: Database, written: { bytes: number }, run: () => Promise<unknown> | void) {
    written.bytes = 0;
    const action = await timed(run);
    const step = await stepBytes(db);
    const bytes = written.bytes;
    const undo = await timed(() => fileActionManager.undo());
    const redo = await timed(() => fileActionManager.redo());
    return { action, undo, redo, step, written: bytes } satisfies Figures;
}

const timing = ({ shown, stored }: Timing) => `${ms(shown)} shown ${ms(stored)} stored`;

function print(label: string, figures: Figures): void {
    log(
        `  ${label.padEnd(26)} action ${timing(figures.action)}  undo ${timing(figures.undo)}  ` +
            `redo ${timing(figures.redo)}  step ${kilobytes(figures.step)}  written ${kilobytes(figures.written)}`,
    );
}

async function benchFile(title: string, file: GPXFile): Promise<void> {
    const db = new Database(`bench-history-${process.pid}`);
    const written = countWrittenBytes(db);
    appSettings.connectToDatabase(db);
    await fileStateCollection.connectToDatabase(db);
    await fileActionManager.applyGlobal((draft) => {
        file.id = 'gpx-0';
        draft.set('gpx-0', file);
    });
    await fileActionManager.whenIdle();
    // The first version read back has its routing anchors marked; the next change stores them with the points.
    await fileActionManager.applyToFile('gpx-0', (draft) => void (draft.metadata.desc = 'anchors stored'));
    await fileActionManager.whenIdle();
    selection.selectFile('gpx-0');
    const stored = fileActionManager.documents.get('gpx-0')!;
    const points = stored.getNumberOfTrackPoints();
    log(`${title}: ${points.toLocaleString('en')} points`);

    const cloneStart = performance.now();
    const cloneBytes = serialize(structuredClone(stored)).length;
    log(`  reference: structuredClone of the document ${ms(performance.now() - cloneStart)}  ${kilobytes(cloneBytes)}`);
    print(
        'reference: rename a track',
        await measure(db, written, () =>
            fileActionManager.applyToFile('gpx-0', (draft) => {
                draft.trk[0].name = 'Renamed';
            }),
        ),
    );
    print('reverse', await measure(db, written, () => fileActions.reverseSelection()));
    print(
        'delete the middle point',
        await measure(db, written, () =>
            fileActionManager.applyToFile('gpx-0', (draft) => {
                const middle = Math.floor(draft.trk[0].trkseg[0].trkpt.length / 2);
                draft.replaceTrackPoints(0, 0, middle, middle, []);
            }),
        ),
    );
    const total = get(gpxStatistics).global.length;
    print(
        'crop to the middle half',
        await measure(db, written, () => fileActions.cropSelection(Math.floor(total / 4), Math.floor((3 * total) / 4))),
    );
    log(`  steps kept: ${await db.patches.count()}`);
    fileStateCollection.disconnectFromDatabase();
    appSettings.disconnectFromDatabase();
    await db.delete();
}

test('undo steps: time and bytes', async () => {
    const generated = Number(process.env.BENCH_POINTS ?? POINTS);
    await benchFile('generated track', parseGPX(generateTrack(generated)));
    const fixture = new URL('../../../fixtures/gpx-real/korita-zbevnica.gpx', import.meta.url);
    await benchFile('korita-zbevnica.gpx (largest real fixture)', parseGPX(readFileSync(fixture, 'utf8')));
    log(`peak memory: ${(process.resourceUsage().maxRSS / 1024).toFixed(0)} MB resident`);
    console.log(report.join('\n'));
});
