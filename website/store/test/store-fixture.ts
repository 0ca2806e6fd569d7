import { GPXFile, Waypoint, type ListItem } from 'gpx';
import { vi, type Mock } from 'vitest';
import type { Database } from '../db';
import { fileStateCollection, GPXFileStateCollection } from '../files/collection';
import { fileActionManager, FileActionManager, type SelectionFollower } from '../history/file-action-manager';
import { selection } from '../selection/selection';
import { appSettings } from '../settings/app-settings';
import { until } from './helpers';

/** A small document: one track of `points` points heading north, and the given waypoints. */
export function sampleFile(id: string, name: string, points = 3, waypoints = 0): GPXFile {
    const file = new GPXFile({
        metadata: { name },
        trk: [
            {
                trkseg: [
                    {
                        trkpt: Array.from({ length: points }, (_, i) => ({
                            attributes: { lat: 45 + i * 0.001, lon: 6 },
                        })),
                    },
                ],
            },
        ],
        wpt: Array.from({ length: waypoints }, (_, i) => ({
            attributes: { lat: 45, lon: 6 + i * 0.001 },
            name: `w${i}`,
        })),
    });
    file.id = id;
    return file;
}

export function waypoint(name: string): Waypoint {
    return new Waypoint({ attributes: { lat: 45, lon: 6 }, name });
}

/** A selection that holds the items it is given and records what the manager asks of it. */
export interface SelectionDouble extends SelectionFollower {
    updateFiles: Mock<SelectionFollower['updateFiles']>;
    set: Mock<SelectionFollower['set']>;
}

export function selectionDouble(): SelectionDouble {
    let items: ListItem[] = [];
    return {
        updateFiles: vi.fn<SelectionFollower['updateFiles']>(),
        selected: () => items,
        set: vi.fn<SelectionFollower['set']>((next) => void (items = next)),
    };
}

export interface OpenStore {
    db: Database;
    collection: GPXFileStateCollection;
    manager: FileActionManager;
    selection: SelectionFollower;
    /** How the manager asked the selection to follow its changes (with the double selection). */
    updateSelection: Mock<SelectionFollower['updateFiles']>;
    close(): void;
}

/** Connects settings, a collection and a manager to the database, as the editor page does. */
export async function openStore(db: Database, selection: SelectionFollower = selectionDouble()): Promise<OpenStore> {
    appSettings.connectToDatabase(db);
    const collection = new GPXFileStateCollection();
    const manager = new FileActionManager(collection, selection);
    await collection.connectToDatabase(db);
    return {
        db,
        collection,
        manager,
        selection,
        updateSelection: selection.updateFiles as Mock<SelectionFollower['updateFiles']>,
        close() {
            manager.destroy();
            collection.disconnectFromDatabase();
            appSettings.disconnectFromDatabase();
            db.close();
        },
    };
}

/** Closes a test's store and deletes its database; answers undefined for the test's store variable. */
export async function discardStore(store: OpenStore | undefined): Promise<undefined> {
    if (!store) return undefined;
    store.close();
    await store.db.delete();
    return undefined;
}

/** Waits until the collection and the manager hold every stored file. */
export async function untilLoaded(store: OpenStore): Promise<void> {
    await store.collection.whenSettled();
    await until(() => {
        let all = true;
        store.collection.subscribe((files) => {
            for (const [id, state] of files)
                if (!state.file || store.manager.documents.get(id) !== state.file) all = false;
        })();
        return all;
    }, 'documents delivered');
}

export function names(store: OpenStore): Record<string, string | undefined> {
    const result: Record<string, string | undefined> = {};
    store.collection.forEach((id, file) => (result[id] = file.metadata.name));
    return result;
}

export interface ProgramStore {
    db: Database;
    close(): Promise<void>;
}

/** Connects the program's own settings, collection and manager (with the real selection) to a database. */
export async function openProgramStore(db: Database, files: GPXFile[] = []): Promise<ProgramStore> {
    appSettings.connectToDatabase(db);
    await fileStateCollection.connectToDatabase(db);
    if (files.length > 0) {
        await fileActionManager.applyGlobal((draft) => {
            for (const file of files) draft.set(file.id!, file);
        });
        await fileActionManager.whenIdle();
    }
    await until(() => appSettings.fileOrder.latest.length === files.length, 'file order');
    return {
        db,
        async close() {
            await fileActionManager.whenIdle();
            fileStateCollection.disconnectFromDatabase();
            appSettings.disconnectFromDatabase();
            selection.set([]);
            await db.delete();
        },
    };
}
