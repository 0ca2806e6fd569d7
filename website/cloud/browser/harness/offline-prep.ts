// A project's offline preparation beside a map of the fixture tile server, against the local backend:
// the page signs in, makes a project with a route and a document, and reads them back. Only tests load it.
import './account.css';
import 'maplibre-gl/dist/maplibre-gl.css';
import { mount } from 'svelte';
import { get, writable } from 'svelte/store';
import en from '../../../locales/en.json';
import { map } from '../../../map/map-store';
import { listOfflineAreas } from '../../../map/offline/store';
import { provideStyleCatalogue } from '../../../map/ports/style-catalogue';
import { fixtureCatalogue } from '../../../map/test/fixture-catalogue';
import { i18n } from '../../../shell/i18n';
import { db } from '../../../store/db';
import { fileStateCollection } from '../../../store/files/collection';
import { loadFiles } from '../../../store/loading/load';
import { appSettings } from '../../../store/settings/app-settings';
import { authActions, session } from '../../backend';
import { createProject, listProjects } from '../../projects';
import { routeFacts } from '../../route-facts';
import { downloadRouteGpx, listProjectRoutes, saveFilesToProject } from '../../routes';
import { signedTripFileUrls, uploadTripFile } from '../../trip-files';
import { insertTripRows, listTripRows } from '../../trips';
import OfflinePrepBed from './OfflinePrepBed.svelte';

const services = new URLSearchParams(location.search).get('services') ?? '';
provideStyleCatalogue(fixtureCatalogue(services));
i18n.init('en', en);
appSettings.connectToDatabase(db);
const filesReady = fileStateCollection.connectToDatabase(db);
appSettings.currentBasemap.set('raster');

const project = writable<string | undefined>();
mount(OfflinePrepBed, { target: document.getElementById('app')!, props: { project } });
map.init('', 'en', false, false, false);

const until = async (check: () => boolean) => {
    while (!check()) await new Promise((resolve) => setTimeout(resolve, 50));
};

const bed = {
    mapReady: () => get(map) !== undefined && get(map)!.loaded(),
    async signIn(email: string, password: string): Promise<string | null> {
        const { error } = await authActions.signInWithPassword(email, password);
        if (!error) await until(() => get(session) !== null);
        return error?.message ?? null;
    },
    /** A project with one route saved from the GPX text, listed as the projects panel lists it. */
    async createProjectWithRoute(name: string, fileName: string, gpx: string): Promise<string> {
        await filesReady;
        const created = await createProject(name);
        const [fileId] = await loadFiles([new File([gpx], fileName, { type: 'application/gpx+xml' })]);
        await until(() => routeFacts(fileId).bbox !== undefined);
        await saveFilesToProject(created.id, [fileId]);
        await listProjects(get(session)!.user.id);
        return created.id;
    },
    async addDocument(projectId: string, name: string, text: string): Promise<void> {
        const file = new File([text], name, { type: 'text/plain' });
        const path = await uploadTripFile(projectId, file);
        await insertTripRows('documents', [
            { project_id: projectId, name, storage_path: path, mime_type: file.type, size_bytes: file.size },
        ]);
    },
    show: (projectId: string) => project.set(projectId),
    /** The project as the panel reads it: its routes, the first route's file and the documents' contents. */
    async readProject(projectId: string) {
        const routes = await listProjectRoutes(projectId);
        const gpx = await (await downloadRouteGpx(routes[0].gpx_path)).text();
        const documents = await listTripRows('documents', projectId);
        const urls = await signedTripFileUrls(documents.map((row) => row.storage_path as string));
        const contents = await Promise.all(
            [...urls.values()].map(async (address) =>
                address.kind === 'saved' ? address.file.text() : (await fetch(address.url)).text(),
            ),
        );
        return { routes: routes.map((route) => [route.name, route.bbox] as const), gpx, contents };
    },
    listOfflineAreas,
    /** Starts the map afresh, so that nothing it shows later comes from its memory of earlier views. */
    async restartMap() {
        map.destroy();
        map.init('', 'en', false, false, false);
        await until(() => get(map)?.loaded() === true);
    },
    /** Shows the place and waits until the map has drawn what it could. */
    async view(center: [number, number], zoom: number) {
        const shown = get(map)!;
        const idle = new Promise((resolve) => shown.once('idle', resolve));
        shown.jumpTo({ center, zoom });
        await idle;
    },
};

Object.assign(window, { bed });
