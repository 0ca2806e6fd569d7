// Edit-to-redraw time of route changes on a 10,000-point segment, with the loopback routing engine
// answering at once: from the user's action to the rebuilt document and the anchors and line features the
// map draws from it. Runs in node on fake-indexeddb, under vitest for the document's module transforms.
import 'fake-indexeddb/auto';
import { afterAll, bench, describe } from 'vitest';
import { ListFileItem, parseGPX } from 'gpx';
import { get } from 'svelte/store';
import { startServices } from 'services';
import { generateTrack } from '../../../../gpx/bench/generated-track';
import { Database } from '../../../store/db';
import { fileStateCollection } from '../../../store/files/collection';
import { fileActionManager } from '../../../store/history/file-action-manager';
import { appSettings } from '../../../store/settings/app-settings';
import { selection } from '../../../store/selection/selection';
import { lineFeatures } from '../../../map/file-layers/features';
import { setRoutingEndpoints } from '../../routing/route';
import { collectAnchors, getNeighbouringAnchors } from '../anchors';
import { appendAnchor, moveAnchor } from '../edits';

const POINTS = Number(process.env.BENCH_POINTS ?? 10_000);
const ROUNDS = Number(process.env.BENCH_ROUNDS ?? 5);
const ID = 'gpx-0';
const lineDefaults = { color: '#ff0000', opacity: 0.7, width: 3 };

const services = await startServices();
setRoutingEndpoints({ brouter: `${services.origin}/routing/brouter`, graphhopper: '' });
const db = new Database('bench-route-change');
appSettings.connectToDatabase(db);
await fileStateCollection.connectToDatabase(db);

const file = parseGPX(generateTrack(POINTS));
await fileActionManager.applyGlobal((draft) => {
    file.id = ID;
    draft.set(ID, file);
});
await fileActionManager.whenIdle();
selection.selectItem(new ListFileItem(ID));

/** What the map redraws from after a change: the anchors of the selected segments and the line features. */
function redrawData(): number {
    const document = fileStateCollection.getFile(ID);
    if (!document) throw new Error('the file is not open');
    const anchors = collectAnchors(ID, document, get(selection));
    lineFeatures(ID, document, lineDefaults, get(selection));
    return anchors.length;
}

/** One change from the action to the data the map redraws from. */
async function changeAndRedraw(change: () => Promise<boolean>): Promise<void> {
    if (!(await change())) throw new Error('nothing changed');
    await fileActionManager.whenIdle();
    redrawData();
}

const segmentPoints = () => fileActionManager.documents.get(ID)!.trk[0].trkseg[0].trkpt;
const options = { iterations: ROUNDS, warmupIterations: 1, time: 0, warmupTime: 0 };

describe(`route change on a ${segmentPoints().length}-point segment`, () => {
    bench(
        'leg appended at the end',
        () =>
            changeAndRedraw(() => {
                const last = segmentPoints().at(-1)!;
                return appendAnchor(ID, { lat: last.getLatitude() + 0.003, lon: last.getLongitude() });
            }),
        options,
    );
    bench(
        'middle anchor dragged',
        () =>
            changeAndRedraw(() => {
                const document = fileActionManager.documents.get(ID)!;
                const anchors = collectAnchors(ID, document, get(selection));
                const anchor = anchors[Math.floor(anchors.length / 2)];
                const neighbours = getNeighbouringAnchors(anchors, anchor, 22);
                return moveAnchor(ID, anchor, neighbours, { lat: anchor.lat + 0.0005, lon: anchor.lon + 0.0005 });
            }),
        options,
    );
});

afterAll(async () => {
    fileStateCollection.disconnectFromDatabase();
    appSettings.disconnectFromDatabase();
    await services.close();
});
