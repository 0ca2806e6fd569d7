// Projects: the user's list (with templates shared with everybody), creation, changes, deletion and
// duplication.
import { requireBackend } from './backend';
import { fetchWithFallback } from './offline-data';
import { unwrapResult } from './query';
import { listProjectRoutes } from './routes';
import { inProjectFolder } from './trip-files';
import type { Project, ProjectRole } from './types';

type ProjectRow = Omit<Project, 'role'> & { project_members: { user_id: string; role: ProjectRole }[] };

/** The user's projects, newest change first, each with the user's role (null for a template). */
export function listProjects(userId: string): Promise<Project[]> {
    return fetchWithFallback(`projects:${userId}`, async () => {
        const rows = unwrapResult(
            await requireBackend()
                .from('projects')
                .select('id, name, description, is_template, created_by, updated_at, project_members(user_id, role)')
                .order('updated_at', { ascending: false })
                .retry(false),
        ) as ProjectRow[];
        return rows.map(({ project_members, ...project }) => ({
            ...project,
            role: project_members.find((member) => member.user_id === userId)?.role ?? null,
        }));
    });
}

/** Creates a project; the backend makes its creator the owner. */
export async function createProject(name: string): Promise<Project> {
    const row = unwrapResult(
        await requireBackend()
            .from('projects')
            .insert({ name })
            .select('id, name, description, is_template, created_by, updated_at')
            .single(),
    ) as Omit<Project, 'role'>;
    return { ...row, role: 'owner' };
}

export async function updateProject(
    id: string,
    patch: { name: string; description: string | null } | { is_template: boolean },
): Promise<void> {
    unwrapResult(await requireBackend().from('projects').update(patch).eq('id', id));
}

/** Storage paths of the project's documents and journal photos, those in the project's own folder only. */
async function documentPaths(projectId: string): Promise<string[]> {
    const backend = requireBackend();
    const documents = unwrapResult(
        await backend.from('documents').select('storage_path').eq('project_id', projectId).retry(false),
    ) as { storage_path: string }[];
    const entries = unwrapResult(
        await backend.from('journal_entries').select('photo_paths').eq('project_id', projectId).retry(false),
    ) as { photo_paths: string[] | null }[];
    return [...documents.map((row) => row.storage_path), ...entries.flatMap((row) => row.photo_paths ?? [])].filter(
        (path) => inProjectFolder(projectId, path),
    );
}

/**
 * Deletes a project with its files. The rows that name files go first and their objects after, while the
 * owner may still remove them; a failure to remove leaves orphaned objects, never rows without their files.
 */
export async function deleteProject(id: string): Promise<void> {
    const backend = requireBackend();
    // An editor may delete routes but not the project: checked first, so nobody else empties it.
    const userId = (await backend.auth.getSession()).data.session?.user.id ?? '';
    const owner = unwrapResult(
        await backend
            .from('project_members')
            .select('role')
            .match({ project_id: id, user_id: userId, role: 'owner' })
            .retry(false),
    ) as unknown[];
    if (owner.length === 0) throw new Error('Only an owner can delete the project');
    const routes = await listProjectRoutes(id);
    const documents = await documentPaths(id);
    unwrapResult(await backend.from('routes').delete().eq('project_id', id));
    unwrapResult(await backend.from('journal_entries').delete().eq('project_id', id));
    unwrapResult(await backend.from('documents').delete().eq('project_id', id));
    for (const [bucket, paths] of [
        ['gpx', routes.map((route) => route.gpx_path)],
        ['documents', documents],
    ] as const) {
        if (paths.length === 0) continue;
        const { error } = await backend.storage.from(bucket).remove(paths);
        if (error) console.error('removing the files of a deleted project', error.message);
    }
    unwrapResult(await backend.from('projects').delete().eq('id', id));
}

/**
 * Copies a project under a new name and answers the copy's id. The backend copies the rows with new file
 * paths; the client copies each object, so the copy shares no file with its source.
 */
export async function duplicateProject(id: string, name: string): Promise<string> {
    const backend = requireBackend();
    const copy = unwrapResult(await backend.rpc('duplicate_project', { p_project: id, p_name: name })) as {
        id: string;
        files: { from: string; to: string }[];
    };
    for (const file of copy.files) unwrapResult(await backend.storage.from('gpx').copy(file.from, file.to));
    return copy.id;
}
