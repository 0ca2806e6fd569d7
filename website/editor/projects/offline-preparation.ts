// Offline preparation of a project: its lists, trip tables, route files, documents and photos go into the
// offline data cache, and the map tiles around its routes into the offline map store, so that the project
// and its map open on a trip without network.
import { get } from 'svelte/store';
import { listProjectMembers } from '../../cloud/members';
import { cloudMessage } from '../../cloud/messages';
import { getCachedJSON, putCachedJSON } from '../../cloud/offline-data';
import { downloadRouteGpx, listProjectRoutes } from '../../cloud/routes';
import { session } from '../../cloud/session-state';
import { cacheTripFiles } from '../../cloud/trip-files';
import { listTripRows, tripTableOrder } from '../../cloud/trips';
import type { CloudRoute, Project, TripRow, TripTable } from '../../cloud/types';
import { defaultDownloadTuning, downloadOfflineArea } from '../../map/offline/download';
import { collectTileUrls, type TileSourceMap } from '../../map/offline/prefetch';
import { countAreaTiles, deleteOfflineArea, listOfflineAreas, type OfflineArea } from '../../map/offline/store';
import type { Bounds } from '../../map/offline/tiling';
import { i18n } from '../../shell/i18n';
import { toast } from '../toast';

/** Degrees added on every side of the routes' joint box. */
export const MAP_MARGIN_DEG = 0.02;
export const MAP_MIN_ZOOM = 8;
export const MAP_MAX_ZOOM = 15;
/** Tile addresses stored at most per preparation. */
export const MAP_TILE_CAP = 6000;
const MAP_FETCHERS = 6;

export type PreparationStep = { stage: 'data' } | { stage: 'routes' | 'files' | 'map'; done: number; total: number };

export function stepText(step: PreparationStep, lang?: string): string {
    if (step.stage === 'data') return cloudMessage('offline.step_data', undefined, lang);
    return `${cloudMessage(`offline.step_${step.stage}`, undefined, lang)} ${step.done}/${step.total}`;
}

export interface PreparationOptions {
    /** The map as it is when the map step starts; none while it has not loaded. */
    map: () => TileSourceMap | undefined;
    onStep: (step: PreparationStep) => void;
}

/** What the map step kept: tiles now in the store for the project's area, of how many the area needs. */
export interface StoredMap {
    stored: number;
    total: number;
    cut: boolean;
}

const preparedKey = (projectId: string) => `prepared:${projectId}`;

/** The time of the project's last preparation (ISO text), or nothing. */
export async function readPreparedTime(projectId: string): Promise<string | undefined> {
    const time = await getCachedJSON<unknown>(preparedKey(projectId)).catch(() => undefined);
    return typeof time === 'string' ? time : undefined;
}

function isBox(box: unknown): box is Bounds {
    return Array.isArray(box) && box.length === 4 && box.every((n) => typeof n === 'number' && Number.isFinite(n));
}

/** The joint box of the routes that have one, widened by the margin; nothing when none has one. */
export function routesArea(routes: CloudRoute[]): Bounds | undefined {
    const boxes = routes.map((route) => route.bbox).filter(isBox);
    if (boxes.length === 0) return undefined;
    return [
        Math.min(...boxes.map((b) => b[0])) - MAP_MARGIN_DEG,
        Math.min(...boxes.map((b) => b[1])) - MAP_MARGIN_DEG,
        Math.max(...boxes.map((b) => b[2])) + MAP_MARGIN_DEG,
        Math.max(...boxes.map((b) => b[3])) + MAP_MARGIN_DEG,
    ];
}

/** The project's name as the projects list last read it, to name its map among the offline maps. */
async function projectName(projectId: string): Promise<string | undefined> {
    const userId = get(session)?.user.id;
    if (!userId) return undefined;
    const projects = await getCachedJSON<Project[]>(`projects:${userId}`).catch(() => undefined);
    return projects?.find((project) => project.id === projectId)?.name;
}

/** Stores the tiles of the map's current sources over the area as the project's offline map. */
async function storeMapTiles(
    projectId: string,
    name: string,
    map: TileSourceMap,
    area: Bounds,
    onStep: PreparationOptions['onStep'],
): Promise<StoredMap | undefined> {
    const { urls, total, sources } = collectTileUrls(map, area, MAP_MIN_ZOOM, MAP_MAX_ZOOM, MAP_TILE_CAP);
    if (urls.length === 0) return undefined;
    const record: OfflineArea = {
        id: crypto.randomUUID(),
        name,
        bounds: area,
        minZoom: MAP_MIN_ZOOM,
        maxZoom: MAP_MAX_ZOOM,
        layers: sources,
        tiles: urls.length,
        bytes: 0,
        created: Date.now(),
        complete: false,
        project: projectId,
    };
    onStep({ stage: 'map', done: 0, total: urls.length });
    // Failed tiles are only missing from the copy; a store that cannot take them ends the run.
    await downloadOfflineArea(
        record,
        { tiles: urls, resources: [], layers: sources, estimate: 0 },
        (progress) => onStep({ stage: 'map', done: progress.done, total: urls.length }),
        new AbortController().signal,
        { ...defaultDownloadTuning, workers: MAP_FETCHERS, progressIntervalMs: 0 },
    );
    // The new copy replaces the earlier ones; tiles they share with it stay.
    for (const earlier of await listOfflineAreas()) {
        if (earlier.project === projectId && earlier.id !== record.id) await deleteOfflineArea(earlier.id);
    }
    return { stored: await countAreaTiles(record.id), total, cut: total > urls.length };
}

/** One preparation; any failure ends it and leaves the prepared time as it was. */
async function prepare(
    projectId: string,
    { map, onStep }: PreparationOptions,
): Promise<{ preparedAt: string; map?: StoredMap }> {
    onStep({ stage: 'data' });
    const [routes] = await Promise.all([listProjectRoutes(projectId), listProjectMembers(projectId)]);
    const tables = new Map(
        await Promise.all(
            (Object.keys(tripTableOrder) as TripTable[]).map(
                async (table) => [table, await listTripRows<TripRow>(table, projectId)] as const,
            ),
        ),
    );

    for (const [i, route] of routes.entries()) {
        onStep({ stage: 'routes', done: i + 1, total: routes.length });
        await downloadRouteGpx(route.gpx_path);
    }

    const files = [
        ...(tables.get('documents') ?? []).map((row) => row.storage_path),
        ...(tables.get('journal_entries') ?? []).flatMap((row) =>
            Array.isArray(row.photo_paths) ? row.photo_paths : [],
        ),
    ].filter((path): path is string => typeof path === 'string' && path !== '');
    let cached = 0;
    await cacheTripFiles(files, () => onStep({ stage: 'files', done: ++cached, total: files.length }));

    const area = routesArea(routes);
    const current = map();
    let stored: StoredMap | undefined;
    if (area && current) {
        const name = (await projectName(projectId)) ?? routes[0].name;
        stored = await storeMapTiles(projectId, name, current, area, onStep);
    }

    const preparedAt = new Date().toISOString();
    await putCachedJSON(preparedKey(projectId), preparedAt);
    return { preparedAt, map: stored };
}

const count = (n: number) => n.toLocaleString(i18n.lang || 'en');

/** Prepares the project and tells the user how it went; gives the new prepared time, nothing after a failure. */
export async function prepareProjectOffline(
    projectId: string,
    options: PreparationOptions,
): Promise<string | undefined> {
    try {
        const { preparedAt, map } = await prepare(projectId, options);
        if (map?.cut) {
            const cut = cloudMessage('offline.map_cut', { total: count(map.total), cap: count(MAP_TILE_CAP) });
            toast.info(`${cloudMessage('offline.map_partial')} ${cut}`);
        }
        toast.success(
            map ? cloudMessage('offline.done_tiles', { count: count(map.stored) }) : cloudMessage('offline.done'),
        );
        return preparedAt;
    } catch (error) {
        toast.error(error instanceof Error ? error.message : String(error));
        return undefined;
    }
}
