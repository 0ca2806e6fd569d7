import { get, writable, type Readable } from 'svelte/store';
import { GPXFileStateCollectionObserver, fileStateCollection } from '../../store/files/collection';
import { selection } from '../../store/selection/selection';
import { SelectionChangeObserver } from '../../store/selection/selection-observer';
import { everySelectedHidden } from './all-hidden';
import { GPXLayer } from './gpx-layer';

/** One layer per open file, following the collection of open files. */
export class GPXLayerCollection {
    _layers = new Map<string, GPXLayer>();
    _fileStateCollectionObserver: GPXFileStateCollectionObserver | undefined;

    init(): void {
        if (this._fileStateCollectionObserver) return;
        this._fileStateCollectionObserver = new GPXFileStateCollectionObserver(
            (files) => {
                for (const [id, state] of files) this._layers.set(id, new GPXLayer(id, state));
            },
            (id) => {
                this._layers.get(id)?.remove();
                this._layers.delete(id);
            },
            () => {
                for (const layer of this._layers.values()) layer.remove();
                this._layers.clear();
            },
        );
    }

    getLayer(fileId: string): GPXLayer | undefined {
        return this._layers.get(fileId);
    }
}

export const gpxLayers = new GPXLayerCollection();

const hidden = writable(true);
new SelectionChangeObserver(() =>
    hidden.set(everySelectedHidden(get(selection).getSelected(), (id) => fileStateCollection.getFile(id))),
);

/** True when every selected item is hidden, or nothing is selected. */
export const allHidden: Readable<boolean> = { subscribe: hidden.subscribe };
