// A change is made on the version of a file this window shows. Another window may have stored a newer version
// meanwhile; writing the change over it would drop that window's edit while both report it saved.
import type { GPXFile } from 'gpx';
import type { Database } from '../db';
import { storedRevision, storedVersionOf } from '../files/stored-file';
import type { DocumentMap } from './patches';

export class ChangedElsewhereError extends Error {
    constructor(readonly ids: string[]) {
        super(`changed in another window: ${ids.join(', ')}`);
    }
}

/** The stored version each changed file was changed from; files new in the step, or never stored, have none. */
export function changedFromVersions(kept: [string, GPXFile][], previous: DocumentMap): Map<string, string> {
    const versions = new Map<string, string>();
    for (const [id] of kept) {
        const version = storedVersionOf(previous.get(id));
        if (version !== undefined) versions.set(id, version);
    }
    return versions;
}

/** Inside a step's transaction: refuses the step when a file it changes is no longer stored as it was changed from. */
export async function refuseChangedElsewhere(db: Database, versions: Map<string, string>): Promise<void> {
    const changed: string[] = [];
    for (const [id, version] of versions) {
        const record = await db.files.get(id);
        if (!record || storedRevision(record) !== version) changed.push(id);
    }
    if (changed.length > 0) throw new ChangedElsewhereError(changed);
}
