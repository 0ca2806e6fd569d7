import { ListWaypointItem, type Waypoint } from 'gpx';
import { get, writable, type Readable, type Unsubscriber } from 'svelte/store';
import { fileStateCollection } from '../../store/files/collection';
import { selection } from '../../store/selection/selection';
import { appSettings } from '../../store/settings/app-settings';

type Value = [Waypoint, string] | undefined;

/** The one waypoint selected in the file tree, followed through changes of its file; or nothing. */
class SelectedWaypoint implements Readable<Value> {
    private readonly store = writable<Value>(undefined);
    private fileSubscription: Unsubscriber | undefined;

    constructor() {
        selection.subscribe(() => this.update());
        appSettings.treeFileView.subscribe(() => this.update());
    }

    subscribe(run: (value: Value) => void, invalidate?: () => void): Unsubscriber {
        return this.store.subscribe(run, invalidate);
    }

    set(value: [Waypoint, string]): void {
        this.store.set(value);
    }

    update(): void {
        this.fileSubscription?.();
        this.fileSubscription = undefined;
        const selected = get(selection).getSelected();
        const item = selected.length === 1 ? selected[0] : undefined;
        const state = item instanceof ListWaypointItem ? fileStateCollection.getFileState(item.fileId) : undefined;
        if (get(appSettings.treeFileView) !== true || !(item instanceof ListWaypointItem) || !state) {
            this.store.set(undefined);
            return;
        }
        this.fileSubscription = state.subscribe((value) => {
            const waypoint = value?.file.wpt[item.waypointIndex];
            this.store.set(waypoint ? [waypoint, item.fileId] : undefined);
        });
    }

    reset(): void {
        this.store.set(undefined);
    }

    get wpt(): Waypoint | undefined {
        return get(this.store)?.[0];
    }

    get fileId(): string | undefined {
        return get(this.store)?.[1];
    }
}

export const selectedWaypoint = new SelectedWaypoint();
