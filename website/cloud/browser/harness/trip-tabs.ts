// The trip tabs Stages, Budget and Lists of a project made through the cloud module, side by side, for a
// user signed in by the test; showing another project hands the same tabs its id. Only tests load it.
import './trip-tabs.css';
import { mount } from 'svelte';
import { i18n } from '../../../shell/i18n';
import en from '../../../locales/en.json';
import { lastStagePlan, type StagePlan } from '../../../planner/stores';
import { authActions } from '../../backend';
import { inviteMember, listProjectMembers } from '../../members';
import { createProject } from '../../projects';
import type { ProjectRole } from '../../types';
import { bedProps } from './bed-props.svelte';
import TripTabsBed from './TripTabsBed.svelte';

i18n.init('en', en);
const target = document.getElementById('app')!;
let mounted = false;

Object.assign(window, {
    bed: {
        signIn: async (email: string, password: string) =>
            (await authActions.signInWithPassword(email, password)).error?.message ?? null,
        createProject: async (name: string) => (await createProject(name)).id,
        invite: (projectId: string, email: string, role: ProjectRole) => inviteMember(projectId, email, role),
        setStagePlan: (plan: StagePlan | null) => lastStagePlan.set(plan),
        /** Shows the project's tabs; the tabs already shown stay and switch to it. */
        show: async (projectId: string, canWrite: boolean) => {
            Object.assign(bedProps, { projectId, canWrite, members: await listProjectMembers(projectId) });
            if (!mounted) mount(TripTabsBed, { target, props: bedProps });
            mounted = true;
        },
    },
});
