import '../../store/test/helpers';
import { coordinatesOf } from 'gpx';
import { get } from 'svelte/store';
import { afterEach, describe, expect, it } from 'vitest';
import { documentOf, settled } from '../../store/actions/test/documents';
import { fileActionManager } from '../../store/history/file-action-manager';
import { provideElevationLookup } from '../../store/ports/terrain';
import { freshDatabase } from '../../store/test/helpers';
import { openProgramStore, type ProgramStore } from '../../store/test/store-fixture';
import { dropWaypoint } from './waypoint-drop';

let store: ProgramStore | undefined;
afterEach(async () => {
    await store?.close();
    store = undefined;
    provideElevationLookup(undefined);
});

async function openWithWaypoint() {
    const file = documentOf('gpx-0', 'A', [{ segments: [2] }], ['hut']);
    file.wpt[0].ele = 1234;
    store = await openProgramStore(freshDatabase(), [file]);
    await settled();
}
const waypoint = () => fileActionManager.documents.get('gpx-0')!.wpt[0];
const drop = { lat: 46.25, lon: 7.5 };

describe('dropping a waypoint', () => {
    it.each([
        ['with terrain it takes the elevation of the drop point', async () => [coordinatesOf(drop).lat * 10], 462.5],
        ['without terrain it moves and keeps no elevation', async () => [undefined], undefined],
        ['when the lookup fails it moves all the same', async () => Promise.reject(new Error('offline')), undefined],
    ])('%s, in one undoable step', async (_, lookup, elevation) => {
        await openWithWaypoint();
        provideElevationLookup(lookup as never);
        const before = { ...waypoint().getCoordinates() };
        expect(await dropWaypoint('gpx-0', 0, drop, () => true)).toBe(true);
        await settled();
        expect(waypoint().getCoordinates()).toEqual(drop);
        expect(waypoint().ele).toBe(elevation);
        expect(get(fileActionManager.canUndo)).toBe(true);
        await fileActionManager.undo();
        await settled();
        expect(waypoint().getCoordinates()).toEqual(before);
        expect(waypoint().ele).toBe(1234);
    });

    it('a drop overtaken by a newer drag changes nothing', async () => {
        await openWithWaypoint();
        provideElevationLookup(async () => [5]);
        const before = { ...waypoint().getCoordinates() };
        expect(await dropWaypoint('gpx-0', 0, drop, () => false)).toBe(false);
        expect(waypoint().getCoordinates()).toEqual(before);
    });
});
