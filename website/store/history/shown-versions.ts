import type { GPXFile } from 'gpx';
import type { DocumentMap, DocumentPatch } from './patches';

/** The documents of the files a shown step changed, before and after it. */
interface StepVersions {
    before: ReadonlyMap<string, GPXFile>;
    after: ReadonlyMap<string, GPXFile>;
}

/** How many steps' versions are kept (each may hold a long track's points twice). */
const REMEMBERED_STEPS = 2;

/**
 * The versions around the last steps shown, by step index. An undo or redo from one side gives back the
 * other: the very objects the page showed, so nothing is built or measured again.
 */
export class ShownVersions {
    private readonly _steps = new Map<number, StepVersions>();

    /** Remembers, of each file `ids` names, its document in `before` and in `after` around step `index`. */
    remember(index: number, ids: readonly string[], before: DocumentMap, after: DocumentMap): void {
        this._steps.delete(index);
        this._steps.set(index, {
            before: new Map(ids.map((id) => [id, before.get(id)!])),
            after: new Map(ids.map((id) => [id, after.get(id)!])),
        });
        for (const key of this._steps.keys()) {
            if (this._steps.size <= REMEMBERED_STEPS) break;
            this._steps.delete(key);
        }
    }

    /**
     * The documents on the other side of step `index` from `documents`, as they were shown. None when any
     * changed file is not at the version the step left (or started from), or the stored step (when given)
     * changes other files than the shown one did.
     */
    replay(
        index: number,
        direction: 'undo' | 'redo',
        documents: DocumentMap,
        patches?: readonly DocumentPatch[],
    ): [string, GPXFile][] | undefined {
        const versions = this._steps.get(index);
        if (!versions) return undefined;
        const [from, to] = direction === 'undo' ? [versions.after, versions.before] : [versions.before, versions.after];
        const ids = patches ? new Set(patches.map((patch) => String(patch.path[0]))) : new Set(from.keys());
        if (ids.size !== from.size || [...from].some(([id, file]) => !ids.has(id) || documents.get(id) !== file))
            return undefined;
        return [...to];
    }

    /** Forgets every step: a version came that the page did not show, or the steps were taken back. */
    forget(): void {
        this._steps.clear();
    }
}
