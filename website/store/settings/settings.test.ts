import '../test/helpers';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { get } from 'svelte/store';
import { freshDatabase, settle, until, untilValue } from '../test/helpers';
import type { Database } from '../db';
import { appSettings } from './app-settings';
import { Setting, SettingInitOnFirstLoad } from './setting';
import { mergeLayerTree } from './validators';
import { layerCatalogueDefaults } from '../ports/layer-catalogue';

let db: Database | undefined;

async function connected(stored: Record<string, unknown> = {}): Promise<Database> {
    db = freshDatabase();
    for (const [key, value] of Object.entries(stored)) await db.settings.put(value, key);
    appSettings.connectToDatabase(db);
    const members = Object.values(appSettings).filter((member) => member instanceof Setting);
    await until(() => members.every((setting) => setting.loaded), 'settings loaded');
    return db;
}

afterEach(async () => {
    appSettings.disconnectFromDatabase();
    await db?.delete();
    db = undefined;
});

describe('appSettings', () => {
    it('holds the 32 settings under their keys with their defaults', () => {
        const settings = Object.entries(appSettings).filter(([, member]) => member instanceof Setting);
        expect(settings).toHaveLength(32);
        const keys = Object.fromEntries(settings.map(([name, setting]) => [name, (setting as Setting<unknown>).key]));
        expect(keys.treeFileView).toBe('fileView');
        expect(keys.rightPanelSize).toBe('rightPanelSize');
        expect(get(appSettings.defaultWidth)).toBe(5);
        expect(get(appSettings.terrainSource)).toBe('mapterhorn');
    });
});

describe('stored values pass their validators', () => {
    it.each([
        ['distanceUnits', 'furlongs', 'metric'],
        ['distanceUnits', 'nautical', 'nautical'],
        ['additionalDatasets', ['hr', 'x', 'power'], ['hr', 'power']],
        ['currentBasemap', 'custom-3', 'custom-3'],
        ['currentBasemap', 'extension-topo', 'extension-topo'],
        ['currentBasemap', 'noSuchMap', layerCatalogueDefaults.defaultBasemap],
        ['elevationFill', 'slope', 'slope'],
        ['elevationFill', 'colour', undefined],
        ['routingProfile', 'gravel_bike', 'gravel_bike'],
        ['streetViewSource', 'bing', 'mapillary'],
    ])('%s stored as %j reads as %j', async (member, stored, expected) => {
        const database = await connected({ [member]: stored });
        const setting = appSettings[member as 'distanceUnits'];
        expect(get(setting)).toEqual(expected);
        // The rejected value stays stored until the next write.
        expect(await database.settings.get(member)).toEqual(stored);
    });

    it('the tree view setting is stored under its own key', async () => {
        await connected({ fileView: true });
        expect(get(appSettings.treeFileView)).toBe(true);
    });
});

describe('mergeLayerTree', () => {
    const reference = { basemaps: { a: true, b: false }, overlays: { group: { c: false, d: true } } };

    it('keeps the reference shape, the user values and the user layers', () => {
        const stored = {
            basemaps: { a: false, removed: true, 'custom-1': true },
            overlays: { group: { c: true, 'extension-x': false } },
            gone: { 'custom-2': true, old: true },
        };
        expect(mergeLayerTree(stored, reference)).toEqual({
            basemaps: { a: false, b: false, 'custom-1': true },
            overlays: { group: { c: true, d: true, 'extension-x': false } },
            gone: { 'custom-2': true },
        });
    });

    it('takes the reference where the stored node is not a record', () => {
        expect(mergeLayerTree({ overlays: true }, reference)).toEqual({
            basemaps: { a: true, b: false },
            overlays: { group: { c: false, d: true } },
        });
        expect(mergeLayerTree(undefined, reference)).toEqual(reference);
    });
});

describe('Setting', () => {
    it('shows its default before the first read and the stored value after it', async () => {
        const database = freshDatabase();
        db = database;
        await database.settings.put(200, 'bottomPanelSize');
        const setting = new Setting('bottomPanelSize', 170);
        setting.connectToDatabase(database);
        expect(get(setting)).toBe(170);
        expect(await untilValue(setting, (value) => value === 200)).toBe(200);
        setting.disconnectFromDatabase();
    });

    it('connected to a database without its key after one with it, goes back to its default', async () => {
        const first = freshDatabase();
        await first.settings.put(['gpx-0'], 'fileOrder');
        const setting = new Setting<string[]>('fileOrder', []);
        setting.connectToDatabase(first);
        await untilValue(setting, (value) => value.length === 1);
        setting.disconnectFromDatabase();
        await first.delete();

        const seen: string[][] = [];
        const unsubscribe = setting.subscribe((value) => seen.push(value));
        db = freshDatabase();
        setting.connectToDatabase(db);
        await until(() => setting.loaded, 'second database read');
        expect(setting.latest).toEqual([]);
        expect(seen.at(-1)).toEqual([]);
        unsubscribe();
        setting.disconnectFromDatabase();
    });

    it('writes a plain value only when it differs, an object every time', async () => {
        const database = await connected({ bottomPanelSize: 5 });
        const put = vi.spyOn(database.settings, 'put');
        appSettings.bottomPanelSize.set(5);
        appSettings.fileOrder.set([]);
        appSettings.fileOrder.set([]);
        await settle();
        expect(put.mock.calls.map((call) => call[1])).toEqual(['fileOrder', 'fileOrder']);
    });

    it('changes only when the write comes back, and follows a removed key', async () => {
        const database = await connected({ distanceUnits: 'metric' });
        await untilValue(appSettings.distanceUnits, (value) => value === 'metric');
        appSettings.distanceUnits.set('imperial');
        expect(get(appSettings.distanceUnits)).toBe('metric');
        await untilValue(appSettings.distanceUnits, (value) => value === 'imperial');
        await database.settings.delete('distanceUnits');
        await untilValue(appSettings.distanceUnits, (value) => value === undefined);
    });

    it('builds each update on the last value asked for, not on a stale one', async () => {
        const database = await connected({ fileOrder: ['gpx-0'] });
        appSettings.fileOrder.update((order) => [...order, 'gpx-1']);
        appSettings.fileOrder.update((order) => [...order, 'gpx-2']);
        appSettings.bottomPanelSize.set(300);
        appSettings.bottomPanelSize.set(170);
        await until(() => appSettings.bottomPanelSize.latest === 170 && get(appSettings.bottomPanelSize) === 170);
        const order = await untilValue(appSettings.fileOrder, (value) => value.length === 3);
        expect(order).toEqual(['gpx-0', 'gpx-1', 'gpx-2']);
        expect(await database.settings.get('fileOrder')).toEqual(['gpx-0', 'gpx-1', 'gpx-2']);
        expect(await database.settings.get('bottomPanelSize')).toBe(170);
    });

    it('keeps its previous value when the write fails, and can be set again', async () => {
        const database = await connected();
        const put = vi.spyOn(database.settings, 'put').mockRejectedValueOnce(new Error('quota'));
        const error = vi.spyOn(console, 'error').mockImplementation(() => {});
        appSettings.rightPanelSize.set(400);
        await settle();
        expect(get(appSettings.rightPanelSize)).toBe(240);
        expect(appSettings.rightPanelSize.latest).toBe(240);
        put.mockRestore();
        appSettings.rightPanelSize.set(400);
        await untilValue(appSettings.rightPanelSize, (value) => value === 400);
        error.mockRestore();
    });

    it('without a database takes a set value at once', () => {
        const setting = new Setting('velocityUnits', 'speed');
        setting.set('pace');
        expect(get(setting)).toBe('pace');
    });
});

describe('SettingInitOnFirstLoad', () => {
    it('shows nothing before the first read, then its initial value without writing it', async () => {
        const database = freshDatabase();
        db = database;
        const setting = new SettingInitOnFirstLoad('currentOverlays', { overlays: { a: false } });
        expect(get(setting)).toBeUndefined();
        setting.connectToDatabase(database);
        await untilValue(setting, (value) => value !== undefined);
        expect(get(setting)).toEqual({ overlays: { a: false } });
        expect(await database.settings.get('currentOverlays')).toBeUndefined();
        setting.initialize();
        await settle();
        expect(await database.settings.get('currentOverlays')).toEqual({ overlays: { a: false } });
        setting.disconnectFromDatabase();
    });

    it('appSettings.initialize gives the view without a database its initial values', () => {
        appSettings.initialize();
        expect(get(appSettings.currentOverlays)).toEqual(layerCatalogueDefaults.defaultOverlays);
        expect(get(appSettings.currentOverpassQueries)).toEqual(layerCatalogueDefaults.defaultOverpassQueries);
    });
});
