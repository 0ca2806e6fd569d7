// One edit of a 100,000-point track through the file action manager: time to commit (working copy,
// patches, one database transaction) and to rebuild (the collection's new document, its statistics and the
// selection statistics), and the bytes each undo step adds to the database. Runs in node on fake-indexeddb.
import 'fake-indexeddb/auto';
import { serialize } from 'node:v8';
import { parseGPX, type GPXFile } from 'gpx';
import { get } from 'svelte/store';
import { generateTrack, POINTS } from '../../../gpx/bench/generated-track';
import { Database } from '../db';
import { fileStateCollection } from '../files/collection';
import { fileActionManager } from '../history/file-action-manager';
import { appSettings } from '../settings/app-settings';
import { selection } from '../selection/selection';
import { gpxStatistics } from '../selection/statistics';

const megabytes = (bytes: number) => `${(bytes / 1024 / 1024).toFixed(1)} MB`;

/** Bytes of the last stored step, as the structured clone that IndexedDB stores. */
async function lastStepBytes(db: Database): Promise<number> {
    const position = await db.settings.get('patchIndex');
    return serialize(await db.patches.get(position as number)).length;
}

async function measure(db: Database, label: string, edit: (file: GPXFile) => void): Promise<void> {
    const start = performance.now();
    await fileActionManager.applyToFile('gpx-0', edit);
    const committed = performance.now();
    await fileActionManager.whenIdle();
    const rebuilt = performance.now();
    const added = await lastStepBytes(db);
    const points = get(gpxStatistics).global.length;
    console.log(
        `${label.padEnd(22)} commit ${(committed - start).toFixed(0).padStart(5)} ms   ` +
            `rebuild ${(rebuilt - committed).toFixed(0).padStart(5)} ms   ` +
            `step ${megabytes(added).padStart(8)}   (${points} points selected)`,
    );
}

const db = new Database('bench');
appSettings.connectToDatabase(db);
await fileStateCollection.connectToDatabase(db);

const file = parseGPX(generateTrack(Number(process.env.BENCH_POINTS ?? POINTS)));
const loadStart = performance.now();
await fileActionManager.applyGlobal((draft) => {
    file._data.id = 'gpx-0';
    draft.set('gpx-0', file);
});
await fileActionManager.whenIdle();
selection.selectFile('gpx-0');
console.log(`points:                ${file.getNumberOfTrackPoints()}`);
console.log(`add the file:          ${(performance.now() - loadStart).toFixed(0)} ms`);
console.log(`stored document:       ${megabytes(serialize(await db.files.get('gpx-0')).length)}`);

await measure(db, 'reverse', (draft) => draft.reverse());
await measure(db, 'delete the middle point', (draft) => {
    const middle = Math.floor(draft.getNumberOfTrackPoints() / 2);
    draft.replaceTrackPoints(0, 0, middle, middle, []);
});

const STEPS = Number(process.env.BENCH_STEPS ?? 0);
let stepBytes = 0;
const start = performance.now();
for (let k = 0; k < STEPS; k++) {
    await fileActionManager.applyToFile('gpx-0', (draft) => {
        const middle = Math.floor(draft.getNumberOfTrackPoints() / 2);
        draft.replaceTrackPoints(0, 0, middle, middle, []);
    });
    await fileActionManager.whenIdle();
    stepBytes += await lastStepBytes(db);
}
const elapsed = performance.now() - start;
if (STEPS > 0) {
    console.log(
        `${STEPS} deletions:          ${(elapsed / 1000).toFixed(1)} s (${(elapsed / STEPS).toFixed(0)} ms each with ` +
            `the size check), ${megabytes(stepBytes)} of history added, ${await db.patches.count()} steps kept`,
    );
}
console.log(`peak memory:           ${megabytes(process.resourceUsage().maxRSS * 1024)} resident`);
fileStateCollection.disconnectFromDatabase();
appSettings.disconnectFromDatabase();
await db.delete();
