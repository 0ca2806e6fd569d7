// Editor commands shared by the menu bar and the keyboard: each goes to a store or action of its own.
import { ListFileItem, ListTrackItem, type ListItem } from 'gpx';
import { derived, get, type Readable } from 'svelte/store';
import { anySelected, defaultOverlays } from '../../catalogue';
import { everySelectedHidden } from '../../map/file-layers/all-hidden';
import { appSettings, fileActions, fileStateCollection, selection } from '../../store';
import { ExportState, exportState } from '../export/export';
import { editMetadata } from '../file-tree/levels.svelte';

/** Every selected item is hidden (an empty selection counts as hidden). */
export const allHidden: Readable<boolean> = derived([selection, fileStateCollection], ([$selection]) =>
    everySelectedHidden($selection.getSelected(), (id) => fileStateCollection.getFile(id)),
);

export const isFileOrTrack = (item: ListItem): boolean => item instanceof ListFileItem || item instanceof ListTrackItem;

/** Exactly one item is selected and it is a file or a track. */
export function canEditMetadata(): boolean {
    const selected = get(selection).getSelected();
    return selected.length === 1 && isFileOrTrack(selected[0]);
}

export function openMetadata(): void {
    if (canEditMetadata()) editMetadata.current = true;
}

export function toggleHidden(): void {
    void fileActions.setHiddenToSelection(!get(allHidden));
}

/** Current and previous basemap swap places. */
export function switchBasemap(): void {
    const current = get(appSettings.currentBasemap);
    appSettings.currentBasemap.set(get(appSettings.previousBasemap));
    appSettings.previousBasemap.set(current);
}

/** Hides every overlay, remembering which were shown; or brings the remembered ones back. */
export function toggleOverlays(): void {
    const current = get(appSettings.currentOverlays);
    if (current && anySelected(current)) {
        appSettings.currentOverlays.set(defaultOverlays);
        appSettings.previousOverlays.set(current);
    } else {
        appSettings.currentOverlays.set(get(appSettings.previousOverlays));
        appSettings.previousOverlays.set(defaultOverlays);
    }
}

export function toggleSetting(setting: { update(updater: (value: boolean) => boolean): void }): void {
    setting.update((value) => !value);
}

export function exportSelectionDialog(): void {
    if (get(selection).size > 0) exportState.set(ExportState.SELECTION);
}

export function exportAllDialog(): void {
    if (fileStateCollection.size > 0) exportState.set(ExportState.ALL);
}

/** Deletes after the current update has settled, so the action sees the selection the user saw. */
export async function deleteSelectionSettled(wholeFiles: boolean): Promise<void> {
    await fileStateCollection.whenSettled();
    if (wholeFiles) await fileActions.deleteSelectedFiles();
    else await fileActions.deleteSelection();
}
