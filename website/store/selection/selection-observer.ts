import { ListFileItem } from 'gpx';
import { get, type Unsubscriber } from 'svelte/store';
import { fileStateCollection } from '../files/collection';
import { selection } from './selection';

/**
 * Calls back on every change of the selection and on every change of an open file in which something
 * is selected, files opened later included.
 */
export class SelectionChangeObserver {
    private readonly _callback: () => void;
    private readonly _watched = new Map<string, Unsubscriber>();
    private readonly _unsubscribers: Unsubscriber[];

    constructor(callback: () => void) {
        this._callback = callback;
        this._unsubscribers = [
            selection.subscribe(() => {
                this._watchSelectedFiles();
                this._callback();
            }),
            fileStateCollection.subscribe(() => this._watchSelectedFiles()),
        ];
    }

    private _watchSelectedFiles(): void {
        const tree = get(selection);
        const states = get(fileStateCollection);
        for (const [id, unsubscribe] of this._watched) {
            if (states.has(id) && tree.hasAnyChildren(new ListFileItem(id))) continue;
            unsubscribe();
            this._watched.delete(id);
        }
        for (const [id, state] of states) {
            if (this._watched.has(id) || !tree.hasAnyChildren(new ListFileItem(id))) continue;
            let first = true;
            this._watched.set(
                id,
                state.subscribe(() => {
                    // The subscription's immediate call is no change.
                    if (first) first = false;
                    else this._callback();
                }),
            );
        }
    }

    destroy(): void {
        for (const unsubscribe of this._unsubscribers) unsubscribe();
        for (const unsubscribe of this._watched.values()) unsubscribe();
        this._watched.clear();
    }
}
