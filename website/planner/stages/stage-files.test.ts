import '../../store/test/helpers';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { ListFileItem, parseGPX, type GPXFile } from 'gpx';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { fileActionManager, fileStateCollection, provideAnalytics, provideToast } from '../../store';
import { appSettings } from '../../store/settings/app-settings';
import { settled } from '../../store/actions/test/documents';
import { freshDatabase } from '../../store/test/helpers';
import { openProgramStore, type ProgramStore } from '../../store/test/store-fixture';
import { computeTravelTimes, getRouteSamples } from '../../tools/travel/travel-time';
import { splitStages } from './split-stages';
import { realGPXDir } from '../../../gpx/test/fixtures';
import { createStageFiles } from './stage-files';

/** A real recording of 8 tracks, 296 points. */
const cerknica = () => parseGPX(readFileSync(join(realGPXDir, 'cerknicko-jezero.gpx'), 'utf8'));

let store: ProgramStore | undefined;

afterEach(async () => {
    await store?.close();
    store = undefined;
    provideAnalytics(() => {});
    provideToast({ success: console.info, error: console.error, info: console.info, warning: console.warn });
});

const open = () => (appSettings.fileOrder.latest ?? []).map((id) => fileActionManager.documents.get(id)!);
const points = (file: GPXFile) =>
    file.trk.flatMap((track) =>
        track.trkseg.flatMap((segment) => segment.trkpt.map((p) => `${p.attributes.lat},${p.attributes.lon}`)),
    );

async function planStages(name: string | undefined, days: number) {
    const file = cerknica();
    file.metadata.name = name;
    file.id = 'gpx-0';
    store = await openProgramStore(freshDatabase(), [file]);
    await settled();
    const statistics = fileStateCollection.getStatistics('gpx-0')!.getStatisticsFor(new ListFileItem('gpx-0'));
    const travel = computeTravelTimes(getRouteSamples(statistics), 'foot', 4.5, 10);
    return { travel, stages: splitStages(travel, 'days', days, []) };
}

describe('stage files', () => {
    it('one new file per stage in one undo step; one undo removes them all', async () => {
        const { travel, stages } = await planStages('Alps', 3);
        expect(stages).toHaveLength(3);
        const events = vi.fn();
        provideAnalytics(events);
        const toasts = { success: vi.fn(), error: vi.fn(), info: vi.fn(), warning: vi.fn() };
        provideToast(toasts);
        const before = await store!.db.settings.get('patchIndex');

        const ids = await createStageFiles('gpx-0', travel, stages, { stage: 'Stage', created: 'Stage files created' });
        await settled();

        expect(open().map((file) => file.metadata.name)).toEqual([
            'Alps',
            'Alps · Stage 1',
            'Alps · Stage 2',
            'Alps · Stage 3',
        ]);
        expect(ids).toHaveLength(3);
        expect(await store!.db.settings.get('patchIndex')).toBe((before as number) + 1);
        expect(events).toHaveBeenCalledWith('stages.create', { count: 3 });
        expect(toasts.success).toHaveBeenCalledWith('Stage files created', undefined);

        // Neighbouring stages share their boundary point; together they are the whole route, across its tracks.
        const [whole, ...parts] = open().map(points);
        const joined = parts.flatMap((part, k) => (k === 0 ? part : part.slice(1)));
        expect(joined).toEqual(whole);
        expect(parts.map((part) => part.length).reduce((a, b) => a + b)).toBe(whole.length + 2);

        await fileActionManager.undo();
        await settled();
        expect(open().map((file) => file.metadata.name)).toEqual(['Alps']);
    });

    it('a file without a name gives stage files named after "Route"', async () => {
        const { travel, stages } = await planStages(undefined, 2);
        await createStageFiles('gpx-0', travel, stages, { stage: 'Etapa', created: 'ok' });
        await settled();
        expect(open().map((file) => file.metadata.name)).toEqual([undefined, 'Route · Etapa 1', 'Route · Etapa 2']);
    });
});
