// Loads the generated 100,000-point ride end to end in node, as the editor does: read and decode the bytes,
// parse, store in the local database (fake-indexeddb) as one undo step, and rebuild the document and its
// statistics from the stored record. Prints the time of each stage beside a structured clone of the parsed
// document measured in the same run.
import 'fake-indexeddb/auto';
import { performance } from 'node:perf_hooks';
import { ListFileItem, parseGPX } from 'gpx';
import { get } from 'svelte/store';
import { test } from 'vitest';
import { generateTrack, POINTS } from '../../../gpx/bench/generated-track';
import { Database } from '../db';
import { fileStateCollection } from '../files/collection';
import { fileActionManager } from '../history/file-action-manager';
import { decodeGPXBytes } from '../loading/decode';
import { loadFiles } from '../loading/load';
import { appSettings } from '../settings/app-settings';

const report: string[] = [];
const log = (line: string) => report.push(line);
const ms = (value: number) => `${value.toFixed(0).padStart(7)} ms`;

async function until(condition: () => boolean): Promise<void> {
    while (!condition()) await new Promise((resolve) => setTimeout(resolve, 1));
}

async function main(): Promise<void> {
    const bytes = new TextEncoder().encode(generateTrack());
    const file = { name: 'generated-ride.gpx', size: bytes.byteLength, arrayBuffer: async () => bytes.slice().buffer };
    log(`loadFiles of a ${POINTS.toLocaleString('en')}-point track (${(bytes.byteLength / 1e6).toFixed(1)} MB)`);

    let begin = performance.now();
    const text = decodeGPXBytes(new Uint8Array(await file.arrayBuffer()));
    log(`  read and decode      ${ms(performance.now() - begin)}`);
    begin = performance.now();
    const parsed = parseGPX(text);
    log(`  parse                ${ms(performance.now() - begin)}`);
    begin = performance.now();
    structuredClone(parsed);
    log(`  reference: structuredClone of the parsed document ${ms(performance.now() - begin)}`);

    const db = new Database(`bench-${process.pid}`);
    appSettings.connectToDatabase(db);
    await fileStateCollection.connectToDatabase(db);

    begin = performance.now();
    const [id] = await loadFiles([file]);
    const stored = performance.now();
    await until(() => get(fileStateCollection).get(id) !== undefined && fileStateCollection.getFile(id) !== undefined);
    // The map fit asks for the statistics as soon as the document is rebuilt, so they come with it.
    const distance = fileStateCollection.getStatistics(id)!.getStatisticsFor(new ListFileItem(id)).global
        .distance.total;
    const rebuilt = performance.now();
    await fileActionManager.whenIdle();
    log(`  read, parse, store   ${ms(stored - begin)}   (one undo step written)`);
    log(`  rebuild, statistics  ${ms(rebuilt - stored)}   (from the stored record; ${distance.toFixed(1)} km)`);
    log(`  end to end           ${ms(rebuilt - begin)}`);

    fileStateCollection.disconnectFromDatabase();
    appSettings.disconnectFromDatabase();
    await db.delete();
}

test('loading a big track: time per stage', async () => {
    await main();
    console.log(report.join('\n'));
});
