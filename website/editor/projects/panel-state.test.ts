import { describe, expect, it, vi } from 'vitest';
import type { CloudRoute, Project, ProjectMember } from '../../cloud/types';
import { ProjectsPanelState, type ProjectOperations } from './panel-state.svelte';

const project = (id: string, role: Project['role'], extra: Partial<Project> = {}): Project => ({
    id,
    name: `Trip ${id}`,
    description: null,
    is_template: false,
    created_by: 'owner-id',
    updated_at: '2026-05-01T10:00:00Z',
    role,
    ...extra,
});
const route = (id: string, extra: Partial<CloudRoute> = {}) =>
    ({ id, name: id, distance_km: 1, gain_m: 1, variant_of: null, variant_reason: null, ...extra }) as CloudRoute;
const member: ProjectMember = { user_id: 'me', role: 'owner', display_name: 'Me', avatar_url: null };

/** A backend stand-in that records every call; single operations can be replaced. */
function bed(overrides: Partial<ProjectOperations> = {}, confirmAnswer = true) {
    const calls: string[] = [];
    const log =
        <T>(name: string, answer: T) =>
        async (...args: unknown[]) => {
            calls.push(`${name} ${JSON.stringify(args)}`);
            return answer;
        };
    const operations = {
        listProjects: log('listProjects', [project('p1', 'owner')]),
        createProject: log('createProject', project('new', 'owner')),
        updateProject: log('updateProject', undefined),
        deleteProject: log('deleteProject', undefined),
        duplicateProject: log('duplicateProject', 'copy-id'),
        listProjectRoutes: log('listProjectRoutes', [route('r1')]),
        listProjectMembers: log('listProjectMembers', [member]),
        listInvitations: log('listInvitations', [{ id: 'i1', email: 'x@example.org', role: 'viewer' }]),
        inviteMember: log('inviteMember', undefined),
        deleteInvitation: log('deleteInvitation', undefined),
        setMemberRole: log('setMemberRole', undefined),
        removeMember: log('removeMember', undefined),
        saveFilesToProject: log('saveFilesToProject', undefined),
        updateProjectRoute: log('updateProjectRoute', undefined),
        openProjectRoutes: log('openProjectRoutes', undefined),
        setRouteVariant: log('setRouteVariant', undefined),
        deleteProjectRoute: log('deleteProjectRoute', undefined),
        ...overrides,
    } as ProjectOperations;
    const notices: string[] = [];
    const asked: string[] = [];
    const services = {
        operations,
        notify: {
            success: (text: string) => notices.push(`ok ${text}`),
            error: (text: string) => notices.push(`error ${text}`),
        },
        confirm: async (message: string) => {
            asked.push(message);
            return confirmAnswer;
        },
        track: vi.fn(),
        close: vi.fn(),
    };
    const panel = new ProjectsPanelState(services);
    return { panel, calls, notices, asked, services };
}

const failing = () => Promise.reject(new Error('connection refused'));

describe('running an action', () => {
    it('is busy while it runs, shows its notice and answers its result', async () => {
        const { panel, notices } = bed();
        let finish!: (value: string) => void;
        const running = panel.run(() => new Promise<string>((resolve) => (finish = resolve)), 'msg.saved');
        expect(panel.busy).toBe(true);
        finish('done');
        expect(await running).toEqual({ value: 'done' });
        expect(panel.busy).toBe(false);
        expect(notices).toEqual(['ok Saved']);
    });

    it('shows the failure with its message and answers nothing', async () => {
        const { panel, notices } = bed();
        expect(await panel.run(failing, 'msg.saved')).toBeUndefined();
        expect(panel.busy).toBe(false);
        expect(notices).toEqual(['error Something went wrong: connection refused']);
    });
});

describe('the list', () => {
    it('starts afresh on opening, a failed load leaving an empty list', async () => {
        const { panel } = bed({ listProjects: failing });
        panel.projects = [project('old', 'owner')];
        panel.project = project('old', 'owner');
        await panel.show('me');
        expect(panel.project).toBeNull();
        expect(panel.projects).toEqual([]);
        expect(panel.loading).toBe(false);
    });

    it('keeps the answer of the last load when an earlier one comes late', async () => {
        const answers: ((list: Project[]) => void)[] = [];
        const { panel } = bed({ listProjects: () => new Promise((resolve) => answers.push(resolve)) });
        const first = panel.show('ana');
        const second = panel.show('bea');
        answers[1]([project('bea', 'owner')]);
        answers[0]([project('ana', 'owner')]);
        await Promise.all([first, second]);
        expect(panel.projects.map((p) => p.id)).toEqual(['bea']);
    });

    it('creates with the trimmed name, counts it, reloads the list and opens the new project', async () => {
        const { panel, calls, services } = bed();
        await panel.show('me');
        panel.newName = '  Pyrenees  ';
        await panel.create();
        expect(calls.filter((call) => call.startsWith('createProject'))).toEqual(['createProject ["Pyrenees"]']);
        expect(services.track).toHaveBeenCalledWith('project.create');
        expect(panel.newName).toBe('');
        expect(calls.filter((call) => call.startsWith('listProjects'))).toHaveLength(2);
        expect(panel.project?.id).toBe('new');
        expect(panel.tab).toBe('general');
        expect(panel.routes.map((r) => r.id)).toEqual(['r1']);
    });

    it('duplicates under "Copy of" and the name, without leaving the open view', async () => {
        const { panel, calls, notices } = bed();
        await panel.open(project('p1', 'viewer'));
        await panel.duplicate(project('p1', 'viewer'));
        expect(calls).toContain('duplicateProject ["p1","Copy of Trip p1"]');
        expect(notices).toEqual(['ok Saved']);
        expect(panel.project?.id).toBe('p1');
    });
});

describe('opening a project', () => {
    it('asks for invitations only as owner', async () => {
        const owner = bed();
        await owner.panel.open(project('p1', 'owner'));
        expect(owner.panel.invitations).toHaveLength(1);
        const editor = bed();
        await editor.panel.open(project('p1', 'editor'));
        expect(editor.calls.some((call) => call.startsWith('listInvitations'))).toBe(false);
        expect(editor.panel.invitations).toEqual([]);
    });

    it.each([
        ['routes', { listProjectRoutes: failing }],
        ['members', { listProjectMembers: failing }],
        ['invitations', { listInvitations: failing }],
    ] as const)('a failing read of the %s empties that section alone and says why there', async (section, fail) => {
        const { panel, notices } = bed(fail);
        panel.routes = [route('stale')];
        await panel.open(project('p1', 'owner'));
        const read = { routes: [route('r1')], members: [member], invitations: [{ id: 'i1' }] };
        for (const other of ['routes', 'members', 'invitations'] as const) {
            expect(panel[other]).toMatchObject(other === section ? [] : read[other]);
            expect(panel.failures[other]).toBe(other === section ? 'connection refused' : undefined);
        }
        expect(notices).toEqual([]);
        expect(panel.busy).toBe(false);
    });

    it('reads a section again after it failed, and forgets the failure', async () => {
        let fail = true;
        const { panel } = bed({
            listInvitations: async () => {
                if (fail) throw new Error('offline');
                return [];
            },
        });
        await panel.open(project('p1', 'owner'));
        expect(panel.failures.invitations).toBe('offline');
        fail = false;
        await panel.loadDetails();
        expect(panel.failures.invitations).toBeUndefined();
    });

    it('fills the edit fields from the project', async () => {
        const { panel } = bed();
        await panel.open(project('p1', 'owner', { description: 'Two days' }));
        expect([panel.editName, panel.editDescription]).toEqual(['Trip p1', 'Two days']);
    });
});

describe('saving name and description', () => {
    it.each([
        ['a name of blanks keeps the current name', '   ', 'Notes', { name: 'Trip p1', description: 'Notes' }],
        ['an empty description is stored as none', 'Alps', '  ', { name: 'Alps', description: null }],
        ['both trimmed', ' Alps ', ' Day one \n', { name: 'Alps', description: 'Day one' }],
    ])('%s', async (_, name, description, patch) => {
        const { panel, calls } = bed();
        await panel.open(project('p1', 'owner'));
        panel.editName = name;
        panel.editDescription = description;
        await panel.saveDetails();
        expect(calls).toContain(`updateProject ${JSON.stringify(['p1', patch])}`);
        expect(panel.project).toMatchObject(patch);
    });

    it('leaves the project as it was when the backend refuses', async () => {
        const { panel } = bed({ updateProject: failing });
        await panel.open(project('p1', 'owner'));
        panel.editName = 'Alps';
        await panel.saveDetails();
        expect(panel.project?.name).toBe('Trip p1');
    });
});

describe('deleting and leaving wait for the answer', () => {
    it.each([
        ['delete, Cancel', 'owner', false, 'deleteProject'],
        ['leave, Cancel', 'viewer', false, 'leave'],
    ] as const)('%s: nothing is deleted and the project stays open', async (_, role, answer, action) => {
        const { panel, calls, asked } = bed({}, answer);
        await panel.open(project('p1', role));
        calls.length = 0;
        await panel[action]();
        expect(asked).toHaveLength(1);
        expect(calls).toEqual([]);
        expect(panel.project?.id).toBe('p1');
    });

    it('delete, OK: asks, deletes, and shows the list again', async () => {
        const { panel, calls, asked } = bed();
        panel.userId = 'me';
        await panel.open(project('p1', 'owner'));
        calls.length = 0;
        await panel.deleteProject();
        expect(asked).toEqual(['Delete this project and all its routes for every member?']);
        expect(calls).toEqual(['deleteProject ["p1"]', 'listProjects ["me"]']);
        expect(panel.project).toBeNull();
    });

    it('leave, OK: removes the user from the project', async () => {
        const { panel, calls, asked } = bed();
        panel.userId = 'me';
        await panel.open(project('p1', 'editor'));
        calls.length = 0;
        await panel.leave();
        expect(asked).toEqual(['Leave this project? You will lose access to it.']);
        expect(calls[0]).toBe('removeMember ["p1","me"]');
        expect(panel.project).toBeNull();
    });

    it('removing a route, Cancel: the route stays', async () => {
        const { panel, calls } = bed({}, false);
        await panel.open(project('p1', 'owner'));
        calls.length = 0;
        await panel.deleteRoute(route('r1'));
        expect(calls).toEqual([]);
    });

    it('a refused deletion keeps the project open', async () => {
        const { panel } = bed({ deleteProject: failing });
        await panel.open(project('p1', 'owner'));
        await panel.deleteProject();
        expect(panel.project?.id).toBe('p1');
    });
});

describe('routes', () => {
    it('closes the panel after opening routes, also when they could not be opened', async () => {
        for (const openProjectRoutes of [undefined, failing]) {
            const { panel, services } = bed(openProjectRoutes ? { openProjectRoutes } : {});
            await panel.open(project('p1', 'viewer'));
            await panel.openRoutes(panel.routes);
            expect(services.close).toHaveBeenCalledOnce();
        }
    });

    it('choosing a main route keeps the reason, choosing none clears it, at once and without reloading', async () => {
        const { panel, calls } = bed({
            listProjectRoutes: async () => [route('a'), route('b', { variant_of: 'a', variant_reason: 'rain' })],
        });
        await panel.open(project('p1', 'editor'));
        calls.length = 0;
        const pending = panel.setVariant(panel.routes[1], 'a');
        expect(panel.routes[1]).toMatchObject({ variant_of: 'a', variant_reason: 'rain' });
        await pending;
        await panel.setVariant(panel.routes[1], null);
        expect(panel.routes[1]).toMatchObject({ variant_of: null, variant_reason: null });
        await panel.setVariantReason(panel.routes[1], '  ');
        expect(calls).toEqual([
            'setRouteVariant ["b","a","rain"]',
            'setRouteVariant ["b",null,null]',
            'setRouteVariant ["b",null,null]',
        ]);
    });

    it('saves the selected files, then reloads the routes', async () => {
        const { panel, calls, notices } = bed();
        await panel.open(project('p1', 'editor'));
        calls.length = 0;
        await panel.addFiles(['gpx-0', 'gpx-2']);
        expect(calls).toEqual([
            'saveFilesToProject ["p1",["gpx-0","gpx-2"]]',
            'listProjectRoutes ["p1"]',
            'listProjectMembers ["p1"]',
        ]);
        expect(notices).toEqual(['ok Routes saved in the project']);
    });
});

describe('invitations', () => {
    it('empties the field only when the invitation was made', async () => {
        const refused = bed({ inviteMember: failing });
        await refused.panel.open(project('p1', 'owner'));
        refused.panel.inviteEmail = 'eva@example.org';
        await refused.panel.invite();
        expect(refused.panel.inviteEmail).toBe('eva@example.org');

        const { panel, calls, notices } = bed();
        await panel.open(project('p1', 'owner'));
        panel.inviteEmail = ' eva@example.org ';
        panel.inviteRole = 'viewer';
        await panel.invite();
        expect(calls).toContain('inviteMember ["p1","eva@example.org","viewer"]');
        expect(panel.inviteEmail).toBe('');
        expect(notices).toEqual(['ok Invitation created']);
    });
});
