import 'fake-indexeddb/auto';
import { ListFileItem } from 'gpx';
import { startServices, type Services } from 'services';
import { get } from 'svelte/store';
import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { appSettings, DATABASE_NAME, fileStateCollection, selection } from '../../store';
import { applyEmbeddingSettings, profileDatasets, profileFill, startWithoutDatabase } from './apply';
import { downloadEmbeddedFiles, showEmbeddedFiles } from './files';
import { getMergedEmbeddingOptions } from './options';

let services: Services;
beforeAll(async () => {
    services = await startServices();
});
afterAll(() => services.close());
beforeEach(() => {
    services.reset();
    startWithoutDatabase();
    fileStateCollection.setEmbeddedFiles([]);
});

const address = (name: string) => `${services.origin}/gpx-files/${name}`;
const names = () => [...get(fileStateCollection).values()].map((state) => state.file?.metadata.name);

describe('the embed view’s files', () => {
    it('opens every file in memory under the embed ids, in address order, all selected', async () => {
        const { documents, problems } = await downloadEmbeddedFiles([address('Mojstrovka.gpx'), address('route.gpx')]);
        expect(problems).toEqual([]);
        expect(documents?.map((document) => document._data.id)).toEqual(['gpx-0-embed', 'gpx-1-embed']);
        showEmbeddedFiles(documents!, true);
        expect([...get(fileStateCollection).keys()]).toEqual(['gpx-0-embed', 'gpx-1-embed']);
        expect(names()[0]).toBe(documents![0].metadata.name);
        expect(get(appSettings.fileOrder)).toEqual(['gpx-0-embed', 'gpx-1-embed']);
        expect(get(selection).has(new ListFileItem('gpx-0-embed'))).toBe(true);
        expect(get(selection).has(new ListFileItem('gpx-1-embed'))).toBe(true);
    });

    it('loads nothing when one download fails, and the files shown before stay', async () => {
        showEmbeddedFiles((await downloadEmbeddedFiles([address('route.gpx')])).documents!, false);
        const before = names();
        services.fail('/gpx-files/korita', '404');
        const { documents, problems } = await downloadEmbeddedFiles([
            address('Mojstrovka.gpx'),
            address('korita-zbevnica.gpx'),
        ]);
        expect(documents).toBeUndefined();
        expect(problems).toEqual([{ file: 'korita-zbevnica.gpx', reason: 'not_found' }]);
        expect(names()).toEqual(before);
    });

    it('leaves out a download that is not GPX and numbers the others without a gap', async () => {
        const { documents, problems } = await downloadEmbeddedFiles([
            `${services.origin}/styles/raster.json`,
            address('Mojstrovka.gpx'),
        ]);
        expect(documents?.map((document) => document._data.id)).toEqual(['gpx-0-embed']);
        expect(problems).toEqual([{ file: 'raster.json', reason: 'not_gpx' }]);
    });

    it('replaces the files under the same ids when the options change', async () => {
        showEmbeddedFiles(
            (await downloadEmbeddedFiles([address('route.gpx'), address('Mojstrovka.gpx')])).documents!,
            false,
        );
        const next = (await downloadEmbeddedFiles([address('korita-zbevnica.gpx')])).documents!;
        showEmbeddedFiles(next, false);
        expect([...get(fileStateCollection).keys()]).toEqual(['gpx-0-embed']);
        expect(names()).toEqual([next[0].metadata.name]);
        expect(get(appSettings.fileOrder)).toEqual(['gpx-0-embed']);
    });

    it('takes the settings from the options and offers the basemap in the layer menu', () => {
        const options = getMergedEmbeddingOptions({
            basemap: 'swisstopoSatellite',
            distanceUnits: 'imperial',
            velocityUnits: 'pace',
            temperatureUnits: 'fahrenheit',
            distanceMarkers: true,
            elevation: { temp: true, speed: true, fill: 'surface' },
        });
        applyEmbeddingSettings(options);
        expect(get(appSettings.currentBasemap)).toBe('swisstopoSatellite');
        expect(JSON.stringify(get(appSettings.selectedBasemapTree))).toContain('"swisstopoSatellite":true');
        expect(get(appSettings.distanceUnits)).toBe('imperial');
        expect(get(appSettings.velocityUnits)).toBe('pace');
        expect(get(appSettings.temperatureUnits)).toBe('fahrenheit');
        expect(get(appSettings.distanceMarkers)).toBe(true);
        expect(get(appSettings.directionMarkers)).toBe(false);
        expect(profileDatasets(options.elevation)).toEqual(['speed', 'atemp']);
        expect(profileFill(options.elevation)).toBe('surface');
        expect(profileFill(getMergedEmbeddingOptions({}).elevation)).toBeUndefined();
    });

    it('gives the overlays and point-of-interest choices their starting values', () => {
        expect(get(appSettings.currentOverlays)).toBeDefined();
        expect(get(appSettings.currentOverpassQueries)).toBeDefined();
    });

    it('never opens the editor’s local database', async () => {
        applyEmbeddingSettings(getMergedEmbeddingOptions({ theme: 'dark', distanceMarkers: true }));
        showEmbeddedFiles((await downloadEmbeddedFiles([address('route.gpx')])).documents!, true);
        const databases = await indexedDB.databases();
        expect(databases.map((database) => database.name)).not.toContain(DATABASE_NAME);
    });
});
