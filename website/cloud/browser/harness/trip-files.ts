// A project's Documents and Journal tabs for a user signed in through the cloud module, as the projects
// panel shows them. Only tests load it.
import './account.css';
import { mount, unmount } from 'svelte';
import { i18n } from '../../../shell/i18n';
import en from '../../../locales/en.json';
import type { JournalEntry, TripDocument } from '../../../editor/trip/records';
import { authActions } from '../../backend';
import { listProjectMembers } from '../../members';
import { createProject } from '../../projects';
import { cacheTripFiles } from '../../trip-files';
import { listTripRows } from '../../trips';
import TripFilesBed from './TripFilesBed.svelte';

i18n.init('en', en);
const target = document.getElementById('app')!;
let shown: ReturnType<typeof mount> | undefined;

Object.assign(window, {
    bed: {
        async signIn(email: string, password: string) {
            return (await authActions.signInWithPassword(email, password)).error?.message ?? null;
        },
        async createProject(name: string) {
            return (await createProject(name)).id;
        },
        /** Mounts the two tabs afresh, as opening the project does. */
        async show(projectId: string, canWrite: boolean) {
            const members = await listProjectMembers(projectId);
            if (shown) await unmount(shown);
            shown = mount(TripFilesBed, { target, props: { projectId, canWrite, members } });
        },
        /** Keeps the project's files on the machine, as the offline preparation does. */
        async keepOffline(projectId: string) {
            const documents = await listTripRows<TripDocument>('documents', projectId, ['created_at']);
            const entries = await listTripRows<JournalEntry>('journal_entries', projectId, ['day', 'created_at']);
            const paths = [...documents.map((d) => d.storage_path), ...entries.flatMap((e) => e.photo_paths)];
            await cacheTripFiles(paths, () => undefined);
            return paths.length;
        },
    },
});
