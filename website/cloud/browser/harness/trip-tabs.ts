// The trip tabs Stages, Budget and Lists of a project made through the cloud module, side by side, for a
// user signed in by the test. Only tests load it.
import './trip-tabs.css';
import { mount, unmount } from 'svelte';
import { i18n } from '../../../shell/i18n';
import en from '../../../locales/en.json';
import { lastStagePlan, type StagePlan } from '../../../planner/stores';
import { authActions } from '../../backend';
import { inviteMember, listProjectMembers } from '../../members';
import { createProject } from '../../projects';
import type { ProjectRole } from '../../types';
import TripTabsBed from './TripTabsBed.svelte';

i18n.init('en', en);
const target = document.getElementById('app')!;
let shown: ReturnType<typeof mount> | undefined;

Object.assign(window, {
    bed: {
        signIn: async (email: string, password: string) =>
            (await authActions.signInWithPassword(email, password)).error?.message ?? null,
        createProject: async (name: string) => (await createProject(name)).id,
        invite: (projectId: string, email: string, role: ProjectRole) => inviteMember(projectId, email, role),
        setStagePlan: (plan: StagePlan | null) => lastStagePlan.set(plan),
        show: async (projectId: string, canWrite: boolean) => {
            const members = await listProjectMembers(projectId);
            if (shown) await unmount(shown);
            shown = mount(TripTabsBed, { target, props: { projectId, canWrite, members } });
        },
    },
});
