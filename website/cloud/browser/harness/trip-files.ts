// A project's Documents and Journal tabs for a user signed in through the cloud module, as the projects
// panel shows them. Only tests load it.
import './trip-tabs.css';
import { mount } from 'svelte';
import { writable } from 'svelte/store';
import { i18n } from '../../../shell/i18n';
import en from '../../../locales/en.json';
import type { JournalEntry, TripDocument } from '../../../editor/trip/records';
import { authActions } from '../../backend';
import { listProjectMembers } from '../../members';
import { createProject } from '../../projects';
import { cacheTripFiles } from '../../trip-files';
import { listTripRows } from '../../trips';
import TripFilesBed, { type ShownProject } from './TripFilesBed.svelte';

i18n.init('en', en);
const shown = writable<ShownProject | undefined>();
let openings = 0;
mount(TripFilesBed, { target: document.getElementById('app')!, props: { shown } });

Object.assign(window, {
    bed: {
        async signIn(email: string, password: string) {
            return (await authActions.signInWithPassword(email, password)).error?.message ?? null;
        },
        async createProject(name: string) {
            return (await createProject(name)).id;
        },
        /** Shows the project's tabs: afresh, as opening the project does, or by handing the open tabs another project. */
        async show(projectId: string, canWrite: boolean, reopen = true, isMember = true) {
            const members = await listProjectMembers(projectId);
            shown.set({ projectId, canWrite, isMember, members, opening: reopen ? ++openings : openings });
        },
        /** Keeps the project's files on the machine, as the offline preparation does. */
        async keepOffline(projectId: string) {
            const documents = await listTripRows<TripDocument>('documents', projectId);
            const entries = await listTripRows<JournalEntry>('journal_entries', projectId);
            const paths = [...documents.map((d) => d.storage_path), ...entries.flatMap((e) => e.photo_paths)];
            await cacheTripFiles(paths, () => undefined);
            return paths.length;
        },
    },
});
