import '../store/test/helpers';
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import type { SupabaseClient } from '@supabase/supabase-js';
import { GPXFile } from 'gpx';
import { get } from 'svelte/store';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { realGPXDir } from '../../gpx/test/fixtures';
import { provideToast, type Toast } from '../shell/ports/toast';
import { settled } from '../store/actions/test/documents';
import { fileActionManager } from '../store/history/file-action-manager';
import { fileActions } from '../store/actions';
import { loadFiles } from '../store/loading/load';
import { fileStateCollection } from '../store/files/collection';
import { freshDatabase, until } from '../store/test/helpers';
import { openProgramStore, sampleFile, type ProgramStore } from '../store/test/store-fixture';
import { cloudLinks } from './links';
import {
    deleteInvitation,
    inviteMember,
    listInvitations,
    listProjectMembers,
    removeMember,
    setMemberRole,
} from './members';
import { getCachedJSON } from './offline-data';
import { createProject, deleteProject, duplicateProject, listProjects, updateProject } from './projects';
import {
    deleteProjectRoute,
    downloadRouteGpx,
    listProjectRoutes,
    openProjectRoutes,
    saveFilesToProject,
    setRouteVariant,
    updateProjectRoute,
} from './routes';
import { deleteTripRows, insertTripRows, listTripRows, updateTripRow } from './trips';
import {
    cacheTripFiles,
    releaseTripFileUrls,
    removeTripFiles,
    signedTripFileUrls,
    storedFileName,
    uploadTripFile,
} from './trip-files';
import { newClient, NoWebSocket, signedIn, startBackend, type LocalBackend } from './test/local-backend';
import { MemoryCacheStorage } from './test/memory-caches';

// The operations ask `requireBackend` for the client: here the real client of whoever is signed in.
const current = vi.hoisted(() => ({ client: null as unknown }));
vi.mock('./backend', () => ({
    requireBackend: () => {
        if (!current.client) throw new Error('Supabase is not configured');
        return current.client;
    },
}));

let backend: LocalBackend;
let offline: SupabaseClient;
let store: ProgramStore | undefined;
const users: Record<string, Awaited<ReturnType<typeof signedIn>>> = {};

beforeAll(async () => {
    vi.stubGlobal('WebSocket', NoWebSocket);
    backend = await startBackend();
    for (const name of ['owner', 'editor', 'viewer', 'visitor'])
        users[name] = await signedIn(backend, `${name}@example.org`, name[0].toUpperCase() + name.slice(1));
    // A signed-in client whose backend cannot be reached.
    const { createServer } = await import('node:net');
    const server = createServer();
    await new Promise<void>((done) => server.listen(0, '127.0.0.1', done));
    const port = (server.address() as { port: number }).port;
    await new Promise((done) => server.close(done));
    offline = newClient({ ...backend, url: `http://127.0.0.1:${port}` });
});
afterAll(async () => {
    await backend?.stop();
    vi.unstubAllGlobals();
});
beforeEach(async () => {
    vi.stubGlobal('caches', new MemoryCacheStorage());
    vi.stubGlobal('WebSocket', NoWebSocket);
    provideToast({ success: vi.fn(), info: vi.fn(), warning: vi.fn(), error: vi.fn() } as unknown as Toast);
    cloudLinks.set(new Map());
    as('owner');
    store = await openProgramStore(freshDatabase());
    await settled();
});
afterEach(async () => {
    await store?.close();
    store = undefined;
});

function as(name: string | 'offline'): void {
    current.client = name === 'offline' ? offline : users[name];
}

/** Objects of a bucket under a project, as the database holds them. */
async function objects(bucket: string, projectId: string): Promise<string[]> {
    const { rows } = await backend.query(
        'select name from storage.objects where bucket_id = $1 and name like $2 order by name',
        [bucket, `${projectId}/%`],
    );
    return rows.map((row) => row.name as string);
}

/** Opens documents in the editor and answers their ids. */
async function openFiles(...files: GPXFile[]): Promise<string[]> {
    const ids = await fileActions.addMultiple(files);
    await settled();
    await until(() => ids.every((id) => fileStateCollection.getFile(id)), 'files open');
    return ids;
}

const realFile = (name: string) => readFileSync(resolve(realGPXDir, name));

async function projectWithMembers(name: string) {
    as('owner');
    const project = await createProject(name);
    await inviteMember(project.id, 'editor@example.org', 'editor');
    await inviteMember(project.id, 'viewer@example.org', 'viewer');
    for (const who of ['editor', 'viewer']) expect((await users[who].rpc('accept_invitations')).error).toBeNull();
    return project;
}

describe('projects', () => {
    it('lists the user role in each project, a template with none, and keeps the list for offline use', async () => {
        const project = await projectWithMembers('Alps');
        const template = await createProject('Shared template');
        await updateProject(template.id, { is_template: true });
        await updateProject(project.id, { name: 'Alps 2027', description: null });

        as('viewer');
        const seen = await listProjects(users.viewer.user.id);
        expect(seen.find((p) => p.id === project.id)).toMatchObject({ name: 'Alps 2027', role: 'viewer' });
        expect(seen.find((p) => p.id === template.id)).toMatchObject({ role: null, is_template: true });
        expect(seen.map((p) => p.updated_at)).toEqual([...seen.map((p) => p.updated_at)].sort().reverse());
        expect(seen[0]).not.toHaveProperty('project_members');

        as('offline');
        expect(await listProjects(users.viewer.user.id)).toEqual(seen);
        await expect(listProjects('never-listed')).rejects.toThrow();
        await expect(createProject('offline write')).rejects.toThrow();
    });

    it('creates with the owner role and saves name, description and the template switch', async () => {
        const project = await createProject('Dolomites');
        expect(project).toMatchObject({ name: 'Dolomites', role: 'owner', description: null, is_template: false });
        await updateProject(project.id, { name: 'Dolomiti', description: 'Via ferrata week' });
        await updateProject(project.id, { is_template: true });
        const [row] = (await listProjects(users.owner.user.id)).filter((p) => p.id === project.id);
        expect(row).toMatchObject({ name: 'Dolomiti', description: 'Via ferrata week', is_template: true });
    });
});

describe('members and invitations', () => {
    it('invites by trimmed lower-case address, re-invites with a new role, and orders members by role', async () => {
        const project = await createProject('Team');
        await inviteMember(project.id, '  Viewer@Example.ORG ', 'editor');
        await inviteMember(project.id, 'viewer@example.org', 'viewer');
        await inviteMember(project.id, 'Editor@example.org', 'editor');
        const invitations = await listInvitations(project.id);
        expect(
            invitations.map(({ email, role }) => ({ email, role })).sort((a, b) => a.email.localeCompare(b.email)),
        ).toEqual([
            { email: 'editor@example.org', role: 'editor' },
            { email: 'viewer@example.org', role: 'viewer' },
        ]);
        await users.viewer.rpc('accept_invitations');
        await users.editor.rpc('accept_invitations');

        const members = await listProjectMembers(project.id);
        expect(members.map((m) => [m.role, m.display_name])).toEqual([
            ['owner', 'Owner'],
            ['editor', 'Editor'],
            ['viewer', 'Viewer'],
        ]);
        // The copy is kept in the background.
        await new Promise((r) => setTimeout(r, 50));
        expect(await getCachedJSON(`members:${project.id}`)).toEqual(members);

        await setMemberRole(project.id, users.viewer.user.id, 'editor');
        as('editor');
        await removeMember(project.id, users.editor.user.id);
        as('owner');
        expect((await listProjectMembers(project.id)).map((m) => m.role)).toEqual(['owner', 'editor']);

        await inviteMember(project.id, 'someone@example.org', 'viewer');
        const pending = await listInvitations(project.id);
        await deleteInvitation(pending[0].id);
        expect(await listInvitations(project.id)).toEqual([]);
    });
});

describe('routes', () => {
    it('saves three files where the second row is refused: one route, the second upload removed, the third not tried', async () => {
        const project = await createProject('Partial');
        const ids = await openFiles(
            sampleFile('gpx-0', 'First'),
            sampleFile('gpx-1', 'x'.repeat(501)),
            sampleFile('gpx-2', 'Third'),
        );
        await expect(saveFilesToProject(project.id, ids)).rejects.toThrow();
        const routes = await listProjectRoutes(project.id);
        expect(routes.map((r) => r.name)).toEqual(['First']);
        expect(await objects('gpx', project.id)).toEqual([routes[0].gpx_path]);
        expect([...get(cloudLinks)]).toEqual([[ids[0], { projectId: project.id, routeId: routes[0].id }]]);
    });

    it('writes what the file measures, nothing for a file without track points; saving changes rewrites both', async () => {
        const project = await createProject('Facts');
        const waypointsOnly = new GPXFile({
            metadata: { name: 'Summits' },
            wpt: [{ attributes: { lat: 45, lon: 6 } }],
        });
        const ids = await openFiles(sampleFile('gpx-0', 'North', 5), waypointsOnly);
        await saveFilesToProject(project.id, ids);
        const [north, summits] = await listProjectRoutes(project.id);
        expect(north).toMatchObject({
            name: 'North',
            distance_km: 0.44,
            gain_m: 0,
            loss_m: 0,
            bbox: [6, 45, 6, 45.004],
        });
        expect(summits).toMatchObject({ name: 'Summits', distance_km: null, gain_m: null, bbox: null });

        await fileActionManager.applyToFile(ids[0], (file) => {
            file.metadata.name = 'North, longer';
            file.trk[0].trkseg[0].trkpt.pop();
        });
        await settled();
        await updateProjectRoute(north, ids[0]);
        const [changed] = await listProjectRoutes(project.id);
        expect(changed).toMatchObject({ name: 'North, longer', distance_km: 0.33 });
        expect(await (await downloadRouteGpx(north.gpx_path)).text()).toContain('North, longer');
    });

    it('opens routes linked to exactly the files it created; an invalid GPX leaves the others linked right', async () => {
        const project = await createProject('Open');
        const ids = await openFiles(
            sampleFile('gpx-0', 'One'),
            sampleFile('gpx-1', 'Two'),
            sampleFile('gpx-2', 'Three'),
        );
        await saveFilesToProject(project.id, ids);
        const routes = await listProjectRoutes(project.id);
        await users.owner.storage.from('gpx').upload(routes[1].gpx_path, new Blob(['not gpx at all']), {
            upsert: true,
            contentType: 'application/gpx+xml',
        });
        cloudLinks.set(new Map());

        const before = new Set(fileActionManager.documents.keys());
        const opening = openProjectRoutes(project.id, routes);
        const [other] = await fileActions.addMultiple([sampleFile('gpx-90', 'Opened meanwhile')]);
        await opening;
        await settled();

        const links = get(cloudLinks);
        expect(links.has(other)).toBe(false);
        const opened = [...links].map(([id, link]) => [fileStateCollection.getFile(id)?.metadata.name, link.routeId]);
        expect(opened).toEqual([
            ['One', routes[0].id],
            ['Three', routes[2].id],
        ]);
        for (const id of links.keys()) expect(before.has(id)).toBe(false);
    });

    it('offline: opens routes downloaded before from their copies; a route never downloaded fails and opens nothing', async () => {
        const project = await createProject('Offline');
        const ids = await openFiles(sampleFile('gpx-0', 'Kept'), sampleFile('gpx-1', 'Never downloaded'));
        await saveFilesToProject(project.id, ids);
        const routes = await listProjectRoutes(project.id);
        await downloadRouteGpx(routes[0].gpx_path);
        // The copy is kept in the background.
        await new Promise((r) => setTimeout(r, 50));

        as('offline');
        expect(await listProjectRoutes(project.id)).toEqual(routes);
        const count = fileActionManager.documents.size;
        await expect(openProjectRoutes(project.id, routes)).rejects.toThrow();
        await settled();
        expect(fileActionManager.documents.size).toBe(count);

        await openProjectRoutes(project.id, [routes[0]]);
        await settled();
        expect(fileActionManager.documents.size).toBe(count + 1);
        await expect(saveFilesToProject(project.id, ids)).rejects.toThrow();
    });

    it('plan-B variants keep their reason only with a main route; deleting a route drops its row, file and links', async () => {
        const project = await createProject('Variants');
        const ids = await openFiles(sampleFile('gpx-0', 'Main'), sampleFile('gpx-1', 'Low road'));
        await saveFilesToProject(project.id, ids);
        const [main, low] = await listProjectRoutes(project.id);
        await setRouteVariant(low.id, main.id, 'storm forecast');
        expect((await listProjectRoutes(project.id))[1]).toMatchObject({
            variant_of: main.id,
            variant_reason: 'storm forecast',
        });
        await setRouteVariant(low.id, null, 'ignored');
        expect((await listProjectRoutes(project.id))[1]).toMatchObject({ variant_of: null, variant_reason: null });

        await deleteProjectRoute(main);
        expect((await listProjectRoutes(project.id)).map((r) => r.id)).toEqual([low.id]);
        expect(await objects('gpx', project.id)).toEqual([low.gpx_path]);
        expect([...get(cloudLinks).values()].map((l) => l.routeId)).toEqual([low.id]);
    });
});

describe('duplication and deletion', () => {
    it('a copy has files of its own: changing or deleting it leaves the source whole', async () => {
        const project = await createProject('Source');
        const ids = await openFiles(sampleFile('gpx-0', 'A'), sampleFile('gpx-1', 'B'));
        await saveFilesToProject(project.id, ids);
        const source = await listProjectRoutes(project.id);

        const copyId = await duplicateProject(project.id, 'Copy of Source');
        const copy = await listProjectRoutes(copyId);
        expect(copy.map((r) => r.name)).toEqual(['A', 'B']);
        for (const route of copy) expect(route.gpx_path.startsWith(`${copyId}/`)).toBe(true);
        expect(await objects('gpx', copyId)).toEqual(copy.map((r) => r.gpx_path).sort());

        await updateProjectRoute(copy[0], ids[1]);
        expect(await (await downloadRouteGpx(source[0].gpx_path)).text()).toContain('<name>A</name>');
        await deleteProject(copyId);
        expect(await objects('gpx', copyId)).toEqual([]);
        expect(await objects('gpx', project.id)).toEqual(source.map((r) => r.gpx_path).sort());
    });

    it('a failed copy fails the duplication; the objects copied before it stay', async () => {
        const project = await createProject('Broken');
        const ids = await openFiles(sampleFile('gpx-0', 'First'), sampleFile('gpx-1', 'Lost'));
        await saveFilesToProject(project.id, ids);
        const routes = await listProjectRoutes(project.id);
        await users.owner.storage.from('gpx').remove([routes[1].gpx_path]);

        await expect(duplicateProject(project.id, 'Copy')).rejects.toThrow();
        const copies = (await listProjects(users.owner.user.id)).filter((p) => p.name === 'Copy');
        expect(copies).toHaveLength(1);
        expect(await objects('gpx', copies[0].id)).toHaveLength(1);
    });

    it('deletes rows first and then every file of the project, routes and documents; only an owner may', async () => {
        const project = await projectWithMembers('Doomed');
        const ids = await openFiles(sampleFile('gpx-0', 'Route'));
        await saveFilesToProject(project.id, ids);
        const path = await uploadTripFile(
            project.id,
            new File(['%PDF-1.4'], 'tickets.pdf', { type: 'application/pdf' }),
        );
        await insertTripRows('documents', [
            { project_id: project.id, name: 'Tickets', storage_path: path, size_bytes: 8 },
        ]);
        const photo = await uploadTripFile(project.id, new File(['jpeg'], 'summit.jpg', { type: 'image/jpeg' }));
        await insertTripRows('journal_entries', [{ project_id: project.id, text: 'Top', photo_paths: [photo] }]);

        as('editor');
        await expect(deleteProject(project.id)).rejects.toThrow('Only an owner can delete the project');
        expect(await listProjectRoutes(project.id)).toHaveLength(1);

        as('owner');
        await deleteProject(project.id);
        expect(await objects('gpx', project.id)).toEqual([]);
        expect(await objects('documents', project.id)).toEqual([]);
        const { rows } = await backend.query('select count(*)::int as n from public.projects where id = $1', [
            project.id,
        ]);
        expect(rows[0].n).toBe(0);
    });
});

describe('trip tables and files', () => {
    it('reads ordered with missing values last, writes, and sends nothing for empty lists', async () => {
        const project = await createProject('Trip');
        const inserted = await insertTripRows('stages', [
            { project_id: project.id, position: 2, title: 'Second', day: null },
            { project_id: project.id, position: 1, title: 'First', day: '2027-07-02' },
            { project_id: project.id, position: 3, title: 'Third', day: '2027-07-01' },
        ]);
        expect(inserted).toHaveLength(3);
        const byDay = await listTripRows('stages', project.id, ['day', 'position']);
        expect(byDay.map((row) => row.title)).toEqual(['Third', 'First', 'Second']);
        await updateTripRow('stages', inserted[0].id, { title: 'Middle' });
        await deleteTripRows('stages', [inserted[2].id]);
        expect((await listTripRows('stages', project.id, ['position'])).map((r) => r.title)).toEqual([
            'First',
            'Middle',
        ]);

        const from = vi.spyOn(users.owner, 'from');
        const storage = vi.spyOn(users.owner.storage, 'from');
        await deleteTripRows('stages', []);
        await removeTripFiles(project.id, []);
        expect(await signedTripFileUrls([])).toEqual(new Map());
        expect(from).not.toHaveBeenCalled();
        expect(storage).not.toHaveBeenCalled();
        vi.restoreAllMocks();

        as('offline');
        expect((await listTripRows('stages', project.id, ['position'])).map((r) => r.title)).toEqual([
            'First',
            'Middle',
        ]);
        await expect(insertTripRows('stages', [{ project_id: project.id, position: 4, title: 'x' }])).rejects.toThrow();
    });

    it('files get safe names, signed addresses in one call, and offline the kept copies: shown at local addresses that are freed only when their bytes are of their inline type, else only to save', async () => {
        const project = await createProject('Files');
        const path = await uploadTripFile(project.id, new File(['ticket'], 'Billet de tren (Girona→Puigcerdà).pdf'));
        expect(path).toMatch(new RegExp(`^${project.id}/[0-9a-f-]{36}-Billet_de_tren_Girona_Puigcerd_.pdf$`));
        expect(storedFileName(path)).toBe('Billet_de_tren_Girona_Puigcerd_.pdf');
        const never = await uploadTripFile(project.id, new File(['x'], 'never.txt', { type: 'text/plain' }));
        const pdf = '%PDF-1.4\n%%EOF\n';
        const real = await uploadTripFile(project.id, new File([pdf], 'real.pdf', { type: 'application/pdf' }));

        const signed = await signedTripFileUrls([path, never]);
        expect([...signed.keys()]).toEqual([path, never]);
        const ticket = signed.get(path)!;
        expect(ticket.kind).toBe('signed');
        expect(await (await fetch((ticket as { url: string }).url)).text()).toBe('ticket');

        const progress = vi.fn();
        await cacheTripFiles([path, `${project.id}/missing.pdf`, real], progress);
        expect(progress).toHaveBeenCalledTimes(3);

        as('offline');
        const revoke = vi.spyOn(URL, 'revokeObjectURL');
        const local = await signedTripFileUrls([path, never, real]);
        expect([...local.keys()]).toEqual([path, real]);
        // Stated as nothing: kept only to be saved, as bytes of no type.
        const saved = local.get(path)!;
        expect(saved.kind).toBe('saved');
        expect(saved.kind === 'saved' && saved.file.type).toBe('application/octet-stream');
        expect(saved.kind === 'saved' && (await saved.file.text())).toBe('ticket');
        const shown = local.get(real)!;
        expect(shown).toEqual({ kind: 'shown', type: 'application/pdf', url: expect.stringMatching(/^blob:/) });
        const address = (shown as { url: string }).url;
        releaseTripFileUrls(local);
        expect(revoke).toHaveBeenCalledWith(address);
        expect(local.size).toBe(0);

        as('owner');
        await removeTripFiles(project.id, [path, never, real]);
        expect(await objects('documents', project.id)).toEqual([]);
    });
});

describe('real files', () => {
    it('a real track goes up with its climb and comes back with every point', async () => {
        const project = await createProject('Real');
        const bytes = realFile('Mojstrovka.gpx');
        const [id] = await loadFiles([new File([bytes], 'Mojstrovka.gpx', { type: 'application/gpx+xml' })]);
        await settled();
        const original = fileStateCollection.getFile(id)!;
        await saveFilesToProject(project.id, [id]);
        const [route] = await listProjectRoutes(project.id);
        expect(route.gain_m).toBeGreaterThan(100);
        expect(route.distance_km).toBeGreaterThan(1);

        const [reopened] = await loadFiles([new File([await downloadRouteGpx(route.gpx_path)], 'x.gpx')]);
        await settled();
        const copy = fileStateCollection.getFile(reopened)!;
        expect(copy.getNumberOfTrackPoints()).toBe(original.getNumberOfTrackPoints());
        expect(copy.metadata.name).toBe(original.metadata.name);
    });
});
