// The offline-maps panel beside the map on the page under test, and the download engine for benchmarks.
import { mount } from 'svelte';
import { downloadOfflineArea } from '../../offline/download';
import { listOfflineAreas } from '../../offline/store';
import OfflineMapsPanel from '../../../tools/offline-maps/OfflineMapsPanel.svelte';

/** What the offline panel adds to the page's test handle. */
export interface OfflineHandle {
    downloadOfflineArea: typeof downloadOfflineArea;
    listOfflineAreas: typeof listOfflineAreas;
}

/** `wide` lays the panel out as the full-screen sheet does, with the map-choice grid. */
export function startOfflinePanel(handles: object, wide: boolean): void {
    const target = document.createElement('div');
    target.className = 'fixed top-0 left-0 z-30 h-full w-[320px] overflow-y-auto bg-background p-3 shadow-lg';
    document.body.append(target);
    mount(OfflineMapsPanel, { target, props: { wide } });
    Object.assign(handles, { downloadOfflineArea, listOfflineAreas } satisfies OfflineHandle);
}
