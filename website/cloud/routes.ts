// Routes of a project: GPX files in the bucket `gpx` at "<projectId>/<routeId>.gpx", with what they
// measure in the table `routes`, and their way in and out of the editor.
import type { GPXFile } from 'gpx';
import { fileStateCollection } from '../store/files/collection';
import { loadFile, openDocuments } from '../store/loading/load';
import { writeGPXText } from '../store/loading/off-thread';
import { requireBackend } from './backend';
import { linkFile, unlinkRoute } from './links';
import { fetchWithFallback, getCachedBlob, putCachedBlob } from './offline-data';
import { unwrapResult } from './query';
import { routeFacts } from './route-facts';
import type { CloudRoute } from './types';
import { bestEffort } from '../shell/best-effort';

const GPX_TYPE = 'application/gpx+xml';

export function listProjectRoutes(projectId: string): Promise<CloudRoute[]> {
    return fetchWithFallback(`routes:${projectId}`, async () =>
        unwrapResult(
            await requireBackend()
                .from('routes')
                .select('id, name, gpx_path, distance_km, gain_m, loss_m, bbox, updated_at, variant_of, variant_reason')
                .eq('project_id', projectId)
                .order('created_at', { ascending: true })
                .retry(false),
        ),
    );
}

/** Writes the file as GPX over the object at `path`. */
export async function uploadRouteGpx(path: string, file: GPXFile): Promise<void> {
    const content = new Blob([await writeGPXText(file)], { type: GPX_TYPE });
    unwrapResult(
        await requireBackend().storage.from('gpx').upload(path, content, { upsert: true, contentType: GPX_TYPE }),
    );
}

/** Removes route objects; a failure leaves orphaned objects, which nobody can see without their rows. */
async function removeRouteObjects(paths: string[]): Promise<void> {
    if (paths.length === 0) return;
    const { error } = await requireBackend().storage.from('gpx').remove(paths);
    if (error) console.error('removing route files', error.message);
}

/**
 * Saves each open file as a new route, in the given order. The upload of a file whose row is refused is
 * removed again and the operation stops there: the files before it stay saved, the rest are not tried.
 */
export async function saveFilesToProject(projectId: string, fileIds: string[]): Promise<void> {
    for (const fileId of fileIds) {
        const file = fileStateCollection.getFile(fileId);
        if (!file) continue;
        const routeId = crypto.randomUUID();
        const path = `${projectId}/${routeId}.gpx`;
        await uploadRouteGpx(path, file);
        const { error } = await requireBackend()
            .from('routes')
            .insert({
                id: routeId,
                project_id: projectId,
                name: file.metadata.name || 'Route',
                gpx_path: path,
                ...routeFacts(fileId),
            });
        if (error) {
            await removeRouteObjects([path]);
            throw new Error(error.message);
        }
        linkFile(fileId, { projectId, routeId });
    }
}

/** Saves an open file over the route it came from; nothing when the file has been closed. */
export async function updateProjectRoute(route: CloudRoute, fileId: string): Promise<void> {
    const file = fileStateCollection.getFile(fileId);
    if (!file) return;
    await uploadRouteGpx(route.gpx_path, file);
    unwrapResult(
        await requireBackend()
            .from('routes')
            .update({ name: file.metadata.name || route.name, ...routeFacts(fileId) })
            .eq('id', route.id),
    );
}

/** The route's GPX; when the backend cannot give it, the copy kept from the last download. */
export async function downloadRouteGpx(gpxPath: string): Promise<Blob> {
    let failure: unknown;
    try {
        const { data, error } = await requireBackend().storage.from('gpx').download(gpxPath);
        if (data && !error) {
            bestEffort(putCachedBlob(`gpx:${gpxPath}`, data), 'keeping a route offline');
            return data;
        }
        failure = new Error(error?.message ?? 'download failed');
    } catch (error) {
        failure = error;
    }
    const kept = await getCachedBlob(`gpx:${gpxPath}`).catch(() => undefined);
    if (kept) return kept;
    throw failure;
}

/**
 * Opens the routes in the editor as one step and links each new file to its route. Every route is
 * downloaded first, so one that cannot be had opens nothing; a route whose file is not valid GPX is left
 * out and the others keep their own links. Only files this step created are linked.
 */
export async function openProjectRoutes(projectId: string, routes: CloudRoute[]): Promise<void> {
    const files: { route: CloudRoute; content: Blob }[] = [];
    for (const route of routes) files.push({ route, content: await downloadRouteGpx(route.gpx_path) });
    const read: { route: CloudRoute; document: GPXFile }[] = [];
    for (const { route, content } of files) {
        const document = await loadFile(new File([content], `${route.name}.gpx`, { type: GPX_TYPE }));
        if (document) read.push({ route, document });
    }
    const ids = await openDocuments(read.map(({ document }) => document));
    ids.forEach((id, i) => linkFile(id, { projectId, routeId: read[i].route.id }));
}

/** Makes a route a plan-B variant of another (or the main route again, with no reason). */
export async function setRouteVariant(
    routeId: string,
    mainRouteId: string | null,
    reason: string | null,
): Promise<void> {
    unwrapResult(
        await requireBackend()
            .from('routes')
            .update({ variant_of: mainRouteId, variant_reason: mainRouteId ? reason : null })
            .eq('id', routeId),
    );
}

/** Deletes the route's row, then its file (a failure there leaves an orphan, never a row without a file). */
export async function deleteProjectRoute(route: CloudRoute): Promise<void> {
    unwrapResult(await requireBackend().from('routes').delete().eq('id', route.id));
    await removeRouteObjects([route.gpx_path]);
    unlinkRoute(route.id);
}
