import type { ListItem } from 'gpx';
import { allowedPastes } from '../file-tree/levels.svelte';

/** Something is copied and, when something is selected, it may go after the last selected item. */
export function allowedPaste(copied: readonly ListItem[] | undefined, selected: readonly ListItem[]): boolean {
    if (!copied || copied.length === 0) return false;
    const last = selected.at(-1);
    return last === undefined || allowedPastes[copied[0].level].includes(last.level);
}
