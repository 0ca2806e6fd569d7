import { get, writable } from 'svelte/store';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import type { LayerTree } from '../../catalogue/layer-tree';

const settings = {
    currentBasemap: writable<string>('openStreetMap'),
    previousBasemap: writable<string>('satellite'),
    currentOverlays: writable<LayerTree | undefined>(undefined),
    previousOverlays: writable<LayerTree>({}),
};
let openFiles = 0;
const selected = writable({ size: 0, getSelected: () => [] });

vi.mock('../../store', () => ({
    appSettings: settings,
    fileActions: {},
    fileStateCollection: {
        get size() {
            return openFiles;
        },
        subscribe: writable(0).subscribe,
        getFile: () => undefined,
    },
    selection: selected,
}));
vi.mock('../file-tree/levels.svelte', () => ({ editMetadata: { current: false } }));

const { exportAllDialog, exportSelectionDialog, switchBasemap, toggleOverlays } = await import('./commands');
const { defaultOverlays } = await import('../../catalogue/trees');
const { ExportState, exportState } = await import('../export/export');

const hiking: LayerTree = { overlays: { world: { waymarkedTrailsHiking: true, waymarkedTrailsCycling: false } } };
const hikingOff: LayerTree = { overlays: { world: { waymarkedTrailsHiking: false, waymarkedTrailsCycling: false } } };

beforeEach(() => {
    openFiles = 0;
    selected.set({ size: 0, getSelected: () => [] });
    exportState.set(ExportState.NONE);
});

describe('menu commands', () => {
    it('switching the basemap twice comes back to the first one', () => {
        switchBasemap();
        expect([get(settings.currentBasemap), get(settings.previousBasemap)]).toEqual(['satellite', 'openStreetMap']);
        switchBasemap();
        expect([get(settings.currentBasemap), get(settings.previousBasemap)]).toEqual(['openStreetMap', 'satellite']);
    });

    it('toggling overlays twice restores the ones shown before', () => {
        settings.currentOverlays.set(hiking);
        settings.previousOverlays.set(hikingOff);
        toggleOverlays();
        expect(get(settings.currentOverlays)).toEqual(defaultOverlays);
        expect(get(settings.previousOverlays)).toEqual(hiking);
        toggleOverlays();
        expect(get(settings.currentOverlays)).toEqual(hiking);
        expect(get(settings.previousOverlays)).toEqual(defaultOverlays);
    });

    it.each([
        ['no overlay shown', hikingOff],
        ['no overlay setting yet', undefined],
    ])('toggling overlays with %s shows the previous ones and keeps all-off as previous', (_, current) => {
        settings.currentOverlays.set(current);
        settings.previousOverlays.set(hiking);
        toggleOverlays();
        expect(get(settings.currentOverlays)).toEqual(hiking);
        expect(get(settings.previousOverlays)).toEqual(defaultOverlays);
    });

    it.each([
        ['nothing open', 0, 0, ExportState.NONE, ExportState.NONE],
        ['files open, nothing selected', 2, 0, ExportState.NONE, ExportState.ALL],
        ['files open and a selection', 2, 1, ExportState.SELECTION, ExportState.ALL],
    ])('with %s, the exports open as %s and %s', (_, files, selectionSize, selectionExport, allExport) => {
        openFiles = files;
        selected.set({ size: selectionSize, getSelected: () => [] });
        exportSelectionDialog();
        expect(get(exportState)).toBe(selectionExport);
        exportState.set(ExportState.NONE);
        exportAllDialog();
        expect(get(exportState)).toBe(allExport);
    });
});
