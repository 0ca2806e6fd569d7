import { GPXFile } from 'gpx';
import { fileActions } from '../actions/file-actions';
import { fileActionManager } from '../history/file-action-manager';
import { track } from '../../shell/ports/analytics';
import { translate } from '../../shell/ports/i18n';
import { openTool } from '../ports/tool';
import { selection } from '../selection/selection';

/** The next "New file N" name among the given names: one more than the largest N in use. */
export function nextNewFileName(names: Iterable<string | undefined>): string {
    const base = translate('menu.new_file', 'New file');
    let largest = 0;
    for (const name of names) {
        if (!name?.startsWith(base)) continue;
        const number = /^\d+/.exec(name.split(' ').at(-1) ?? '');
        if (number) largest = Math.max(largest, Number(number[0]));
    }
    return `${base} ${largest + 1}`;
}

function openFileNames(): (string | undefined)[] {
    return [...fileActionManager.documents.values()].map((file) => file.metadata.name);
}

/** An empty document (one track, one empty segment) with the next free new-file name. */
export function newGPXFile(names: Iterable<string | undefined> = openFileNames()): GPXFile {
    const file = new GPXFile();
    file.metadata.name = nextNewFileName(names);
    return file;
}

/** Opens a new empty file for drawing a route in it. */
export async function createFile(): Promise<string | undefined> {
    const id = await fileActions.add(newGPXFile());
    if (id === undefined) return undefined;
    selection.selectFileWhenLoaded(id);
    openTool('routing');
    track('route.draw');
    return id;
}
