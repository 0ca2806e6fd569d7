import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { startServices, type Services } from 'services';
import { GPXFile, haversineDistance, ListFileItem, type TrackPoint } from 'gpx';
import { freshDatabase } from '../../store/test/helpers';
import { openProgramStore, type ProgramStore } from '../../store/test/store-fixture';
import { fileActionManager } from '../../store/history/file-action-manager';
import { selection } from '../../store/selection/selection';
import { appSettings } from '../../store/settings/app-settings';
import { provideToast, type Toast } from '../../shell/ports/toast';
import { provideElevationLookup } from '../../store/ports/terrain';
import { resetOfflineNotice, setRoutingEndpoints } from '../routing/route';
import {
    appendAnchor,
    deleteAnchor,
    insertAnchor,
    locateAnchor,
    moveAnchor,
    permanentAnchorAt,
    startLoopAtAnchor,
    type AnchorRef,
} from './edits';

const ID = 'gpx-1';
let services: Services;
let store: ProgramStore;
const toasts: [string, string][] = [];
const recorder: Toast = {
    success: (t) => void toasts.push(['success', t]),
    error: (t) => void toasts.push(['error', t]),
    info: (t) => void toasts.push(['info', t]),
    warning: (t) => void toasts.push(['warning', t]),
};

function engine(kind = '') {
    setRoutingEndpoints({ brouter: `${services.origin}/routing${kind ? '/' + kind : ''}/brouter`, graphhopper: '' });
}

const document = () => fileActionManager.documents.get(ID)!;
const points = (t = 0, s = 0): TrackPoint[] => document().trk[t]?.trkseg[s]?.trkpt ?? [];
const anchorIndices = () => points().flatMap((point, index) => (point.anchor ? [index] : []));
const ref = (pointIndex: number): AnchorRef => {
    const point = points()[pointIndex];
    return { trackIndex: 0, segmentIndex: 0, pointIndex, lat: point.getLatitude(), lon: point.getLongitude() };
};
const place = (lat: number, lon: number) => ({ lat, lon });
const undo = async () => {
    await fileActionManager.undo();
    await fileActionManager.whenIdle();
};

/** No gap in the line longer than the engine's step (about 100 m) or the join to an anchor. */
function continuous(line: TrackPoint[]): boolean {
    return line.every((point, i) => i === 0 || haversineDistance(line[i - 1], point) < 200);
}

async function openWith(file: GPXFile): Promise<void> {
    file.id = ID;
    store = await openProgramStore(freshDatabase(), [file]);
    selection.selectItem(new ListFileItem(ID));
}

const emptyFile = () => new GPXFile({ metadata: { name: 'new' } });

beforeAll(async () => {
    services = await startServices({ slowMs: 300 });
    provideToast(recorder);
});
afterAll(async () => {
    setRoutingEndpoints(undefined);
    provideElevationLookup(undefined);
    await services.close();
});
beforeEach(() => {
    services.reset();
    toasts.length = 0;
    resetOfflineNotice();
    engine();
    // Terrain knows nothing here: unknown elevations must stay unknown, never 0 m.
    provideElevationLookup(async (list) => list.map(() => undefined));
    appSettings.routing.set(true);
    appSettings.routingProfile.set('bike');
});
afterEach(async () => {
    await store?.close();
});

/** A route of three anchors drawn by clicks on an empty file. */
async function drawThree(): Promise<void> {
    await openWith(emptyFile());
    await appendAnchor(ID, place(45.1, 5.7));
    await appendAnchor(ID, place(45.105, 5.7));
    await appendAnchor(ID, place(45.105, 5.71));
}

describe('drawing by clicks', () => {
    it('starts a track with one anchor, then routes each leg from the last anchor, one step per click', async () => {
        await openWith(emptyFile());
        expect(await appendAnchor(ID, place(45.1, 5.7))).toBe(true);
        expect(points()).toHaveLength(1);
        expect(points()[0].ele).toBeUndefined();
        expect(await appendAnchor(ID, place(45.105, 5.7))).toBe(true);
        const line = points();
        expect(line.length).toBeGreaterThan(3);
        expect(line[0].getCoordinates()).toEqual(place(45.1, 5.7));
        expect(line.at(-1)!.getCoordinates()).toEqual(place(45.105, 5.7));
        expect(anchorIndices()).toEqual([0, line.length - 1]);
        expect(continuous(line)).toBe(true);
        // Elevations from the engine.
        expect(line[1].ele).toBeGreaterThan(999);

        await undo();
        expect(points()).toHaveLength(1);
        await undo();
        expect(document().trk).toHaveLength(0);
    });

    it('two quick clicks give one continuous route through both places', async () => {
        await openWith(emptyFile());
        await appendAnchor(ID, place(45.1, 5.7));
        services.fail('/routing', 'slow', 1);
        const first = appendAnchor(ID, place(45.105, 5.7));
        const second = appendAnchor(ID, place(45.105, 5.71));
        expect(await Promise.all([first, second])).toEqual([true, true]);
        const line = points();
        expect(continuous(line)).toBe(true);
        expect(anchorIndices().map((i) => line[i].getCoordinates())).toEqual([
            place(45.1, 5.7),
            place(45.105, 5.7),
            place(45.105, 5.71),
        ]);
    });

    it('an undo while a leg is routed is kept; the leg is routed again from the file as it now is', async () => {
        await drawThree();
        const beforeThird = points().length;
        services.fail('/routing', 'slow', 1);
        const asked = services.requests.length;
        const pending = appendAnchor(ID, place(45.11, 5.71));
        // The undo comes while the server holds the leg's request.
        await vi.waitFor(() => expect(services.requests.length).toBeGreaterThan(asked), {
            timeout: 60_000,
            interval: 5,
        });
        await fileActionManager.undo();
        expect(await pending).toBe(true);
        await fileActionManager.whenIdle();
        const line = points();
        expect(line.length).toBeLessThan(beforeThird + 200);
        expect(continuous(line)).toBe(true);
        expect(anchorIndices().map((i) => line[i].getCoordinates())).toEqual([
            place(45.1, 5.7),
            place(45.105, 5.7),
            place(45.11, 5.71),
        ]);
        // One more undo goes back to the two-anchor route.
        await undo();
        expect(anchorIndices()).toHaveLength(2);
        expect(points().at(-1)!.getCoordinates()).toEqual(place(45.105, 5.7));
    });

    it("shows the engine's refusal and leaves the file as it was", async () => {
        await drawThree();
        const before = points().map((p) => p.getCoordinates());
        engine('to');
        expect(await appendAnchor(ID, place(45.2, 5.8))).toBe(false);
        expect(points().map((p) => p.getCoordinates())).toEqual(before);
        expect(toasts).toEqual([['error', 'The end point is too far from the nearest road']]);
    });

    it('a leg with routing off is a straight line every 50 m', async () => {
        await openWith(emptyFile());
        appSettings.routing.set(false);
        await appendAnchor(ID, place(45.1, 5.7));
        await appendAnchor(ID, place(45.10085, 5.7));
        expect(points()).toHaveLength(3);
        expect(points().every((point) => point.ele === undefined)).toBe(true);
    });

    it('a timed segment keeps finite times and its moving speed', async () => {
        const start = Date.UTC(2024, 5, 1, 8);
        const file = new GPXFile({
            trk: [
                {
                    trkseg: [
                        {
                            trkpt: [0, 1, 2].map((i) => ({
                                attributes: { lat: 45.1 + i * 0.001, lon: 5.7 },
                                time: new Date(start + i * 60_000),
                            })),
                        },
                    ],
                },
            ],
        });
        await openWith(file);
        await appendAnchor(ID, place(45.106, 5.7));
        const times = points().map((point) => point.time?.getTime());
        expect(times.every((time) => Number.isFinite(time))).toBe(true);
        expect(times.every((time, i) => i === 0 || time! >= times[i - 1]!)).toBe(true);
        expect(times[2]).toBe(start + 120_000);
    });
});

describe('reshaping', () => {
    it('dragging the middle anchor re-routes between its neighbours in one step', async () => {
        await drawThree();
        const middle = anchorIndices()[1];
        const before = points();
        expect(
            await moveAnchor(ID, ref(middle), { previous: ref(0), next: ref(before.length - 1) }, place(45.103, 5.705)),
        ).toBe(true);
        const line = points();
        expect(anchorIndices().map((i) => line[i].getCoordinates())).toEqual([
            place(45.1, 5.7),
            place(45.103, 5.705),
            place(45.105, 5.71),
        ]);
        expect(continuous(line)).toBe(true);
        await undo();
        expect(points().map((p) => p.getCoordinates())).toEqual(before.map((p) => p.getCoordinates()));
    });

    it('dragging the first anchor routes from the new place to the next one', async () => {
        await drawThree();
        const next = anchorIndices()[1];
        await moveAnchor(ID, ref(0), { next: ref(next) }, place(45.098, 5.698));
        expect(points()[0].getCoordinates()).toEqual(place(45.098, 5.698));
        expect(anchorIndices()).toHaveLength(3);
    });

    it('a temporary anchor inserted on the line becomes an anchor between the two points around it', async () => {
        await drawThree();
        const before = points();
        const between = { lat: (before[1].getLatitude() + before[2].getLatitude()) / 2, lon: 5.7 + 1e-7 };
        expect(await insertAnchor(ID, 0, 0, between)).toBe(true);
        const line = points();
        expect(line).toHaveLength(before.length + 1);
        expect(line[2].anchor).toBe(true);
        expect(line[2].getLatitude()).toBeCloseTo(between.lat, 6);
        expect(line[2].ele).toBeCloseTo((before[1].ele! + before[2].ele!) / 2, 1);
        await undo();
        expect(points()).toHaveLength(before.length);
    });

    it('an anchor inserted where the line has no elevations gets none, not 0 m', async () => {
        engine('noele');
        await drawThree();
        const before = points();
        expect(before[1].ele).toBeUndefined();
        const between = { lat: (before[1].getLatitude() + before[2].getLatitude()) / 2, lon: 5.7 + 1e-7 };
        expect(await insertAnchor(ID, 0, 0, between)).toBe(true);
        expect(points()[2].anchor).toBe(true);
        expect(points()[2].ele).toBeUndefined();
    });

    it('dragging a temporary anchor moves the nearest line point', async () => {
        await drawThree();
        const anchor = permanentAnchorAt(document(), 0, 0, points()[3].getCoordinates())!;
        expect(anchor.pointIndex).toBe(3);
        const [first, middle] = anchorIndices();
        await moveAnchor(ID, anchor, { previous: ref(first), next: ref(middle) }, place(45.102, 5.695));
        expect(anchorIndices().map((i) => points()[i].getCoordinates())).toContainEqual(place(45.102, 5.695));
        expect(anchorIndices()).toHaveLength(4);
    });

    it.each([
        ['the middle anchor', 1, 2],
        ['the first anchor', 0, 2],
        ['the last anchor', 2, 2],
    ])('deleting %s is one step', async (_name, which, remaining) => {
        await drawThree();
        const anchors = anchorIndices();
        const places = anchors.map((i) => points()[i].getCoordinates());
        const neighbours = {
            previous: which > 0 ? ref(anchors[which - 1]) : undefined,
            next: which < 2 ? ref(anchors[which + 1]) : undefined,
        };
        expect(await deleteAnchor(ID, ref(anchors[which]), neighbours)).toBe(true);
        const left = anchorIndices().map((i) => points()[i].getCoordinates());
        expect(left).toHaveLength(remaining);
        expect(left).toEqual(places.filter((_, i) => i !== which));
        expect(continuous(points())).toBe(true);
        await undo();
        expect(anchorIndices()).toHaveLength(3);
    });

    it('a loop starts at the chosen anchor, keeping every point', async () => {
        await openWith(emptyFile());
        for (const [lat, lon] of [
            [45.1, 5.7],
            [45.104, 5.7],
            [45.104, 5.705],
            [45.1001, 5.7],
        ]) {
            await appendAnchor(ID, place(lat, lon));
        }
        const before = points().map((p) => p.getCoordinates());
        const k = anchorIndices()[1];
        expect(await startLoopAtAnchor(ID, ref(k))).toBe(true);
        const after = points().map((p) => p.getCoordinates());
        expect(after).toEqual([...before.slice(k), ...before.slice(0, k)]);
        await undo();
        expect(points().map((p) => p.getCoordinates())).toEqual(before);
    });

    it('finds an anchor that moved within its segment and clamps a stale index', async () => {
        await drawThree();
        const last = points().length - 1;
        const anchor = ref(last);
        expect(locateAnchor(document(), { ...anchor, pointIndex: last + 50 })).toBe(last);
        expect(locateAnchor(document(), { ...anchor, pointIndex: 1 })).toBe(last);
        expect(locateAnchor(document(), { ...anchor, lat: 0 })).toBeUndefined();
    });
});
