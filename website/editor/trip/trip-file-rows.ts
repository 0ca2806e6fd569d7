// Rows that carry stored files (documents and journal photos). A row never points at a missing file, and a
// file is never left stored without its row: uploads are removed again when their row cannot be written,
// and a deletion removes the row before its files.
import { deleteTripRows, insertTripRows } from '../../cloud/trips';
import { removeTripFiles, uploadTripFile } from '../../cloud/trip-files';
import type { TripRow, TripTable } from '../../cloud/types';
import type { JournalEntry, TripDocument } from './records';
import { bestEffort } from '../../shell/best-effort';

/** Uploads the files in order, then inserts the row made from their paths; on any failure removes the uploads. */
async function insertWithFiles(
    table: TripTable,
    projectId: string,
    files: File[],
    row: (paths: string[]) => Record<string, unknown>,
): Promise<void> {
    const paths: string[] = [];
    try {
        for (const file of files) paths.push(await uploadTripFile(projectId, file));
        await insertTripRows(table, [row(paths)]);
    } catch (error) {
        // The row's own failure is what the user needs to read; a failed clean-up leaves only an orphan.
        await bestEffort(removeTripFiles(projectId, paths), 'removing the files of a failed row');
        throw error;
    }
}

async function deleteWithFiles(table: TripTable, row: TripRow, paths: string[]): Promise<void> {
    await deleteTripRows(table, [row.id]);
    await removeTripFiles(row.project_id, paths);
}

/** Attaches the files one by one; a failure stops the rest, and the files attached before it stay. */
export async function attachDocuments(projectId: string, stageId: string | null, files: File[]): Promise<void> {
    for (const file of files) {
        await insertWithFiles('documents', projectId, [file], ([path]) => ({
            project_id: projectId,
            stage_id: stageId,
            name: file.name,
            storage_path: path,
            mime_type: file.type || null,
            size_bytes: file.size,
        }));
    }
}

export function deleteDocument(document: TripDocument): Promise<void> {
    return deleteWithFiles('documents', document, [document.storage_path]);
}

export interface JournalDraft {
    stageId: string | null;
    /** Calendar date "YYYY-MM-DD", or null. */
    day: string | null;
    text: string;
    routeId: string | null;
}

export function saveJournalEntry(projectId: string, draft: JournalDraft, photos: File[]): Promise<void> {
    return insertWithFiles('journal_entries', projectId, photos, (paths) => ({
        project_id: projectId,
        stage_id: draft.stageId,
        day: draft.day,
        // The column holds the empty text, not null, for an entry of photos only.
        text: draft.text.trim(),
        photo_paths: paths,
        actual_route_id: draft.routeId,
    }));
}

export function deleteJournalEntry(entry: JournalEntry): Promise<void> {
    return deleteWithFiles('journal_entries', entry, entry.photo_paths ?? []);
}
