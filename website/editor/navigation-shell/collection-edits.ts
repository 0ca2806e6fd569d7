// Changes the shell makes to the open files: each is one undoable step.
import { fileActionManager } from '../../store';

export function setHidden(ids: string[], hidden: boolean): Promise<boolean> {
    return fileActionManager.applyGlobal((draft) => {
        for (const id of ids) draft.get(id)?.setHidden(hidden);
    });
}

/** Shows `id` and hides every other file. */
export function showOnly(id: string, ids: string[]): Promise<boolean> {
    return fileActionManager.applyGlobal((draft) => {
        for (const other of ids) draft.get(other)?.setHidden(other !== id);
    });
}

export function removeFile(id: string): Promise<boolean> {
    return fileActionManager.applyGlobal((draft) => {
        draft.delete(id);
    });
}
