// What each role sees in the General tab, rendered as the server renders the component.
import { beforeAll, describe, expect, it } from 'vitest';
import { render } from 'svelte/server';
import en from '../../locales/en.json';
import { i18n } from '../../shell/i18n';
import type { CloudRoute, Project, ProjectMember } from '../../cloud/types';
import { ProjectsPanelState, type PanelServices } from './panel-state.svelte';
import GeneralTab from './GeneralTab.svelte';

beforeAll(() => i18n.init('en', en));

const routes = [
    { id: 'a', name: 'Main line', distance_km: 12.34, gain_m: 500, variant_of: null, variant_reason: null },
    { id: 'b', name: 'Valley', distance_km: 10, gain_m: 620, variant_of: 'a', variant_reason: 'storm' },
] as CloudRoute[];
const members: ProjectMember[] = [
    { user_id: 'owner', role: 'owner', display_name: 'Olga', avatar_url: 'https://pictures.example/olga.png' },
    { user_id: 'editor', role: 'editor', display_name: '<b>Ed</b>', avatar_url: 'javascript:alert(1)' },
    { user_id: 'viewer', role: 'viewer', display_name: null, avatar_url: null },
];

function view(
    role: Project['role'],
    userId: string,
    selected: string[] = [],
    linked = new Map<string, string>(),
    shown: CloudRoute[] = routes,
) {
    const panel = new ProjectsPanelState({} as PanelServices);
    panel.userId = userId;
    panel.project = {
        id: 'p1',
        name: 'Pyrenees',
        description: 'Day one\nDay two',
        is_template: true,
        created_by: 'owner',
        updated_at: '2026-05-01T10:00:00Z',
        role,
    };
    panel.routes = shown;
    panel.members = members;
    panel.invitations = role === 'owner' ? [{ id: 'i1', email: 'eva@example.org', role: 'viewer' }] : [];
    const body = render(GeneralTab, { props: { panel, selected, linked } }).body.replace(/<!--.*?-->/g, '');
    const has = (text: string) => body.includes(text);
    return {
        body,
        has,
        seen: {
            detailsForm: has('data-project-details'),
            planBSelector: has('data-plan-b='),
            addSelected: has('Save selected routes here'),
            removeRoute: has('Remove route'),
            roleSelectors: (body.match(/<option value="viewer"/g) ?? []).length,
            inviteForm: has('data-invite-form'),
            templateSwitch: has('Share as a template'),
            deleteProject: has('Delete project'),
            leave: has('Leave project'),
        },
    };
}

// What a reader sees beside the routes: nothing to change.
const readOnly = {
    detailsForm: false,
    planBSelector: false,
    addSelected: false,
    removeRoute: false,
    roleSelectors: 0,
    inviteForm: false,
    templateSwitch: false,
    deleteProject: false,
    leave: false,
};

describe('the General tab by role', () => {
    it.each([
        [
            'owner',
            'owner',
            {
                ...readOnly,
                detailsForm: true,
                planBSelector: true,
                addSelected: true,
                removeRoute: true,
                roleSelectors: 3, // two members and the invitation form
                inviteForm: true,
                templateSwitch: true,
                deleteProject: true,
            },
        ],
        [
            'editor',
            'editor',
            { ...readOnly, detailsForm: true, planBSelector: true, addSelected: true, removeRoute: true, leave: true },
        ],
        ['viewer', 'viewer', { ...readOnly, leave: true }],
        ['template visitor', 'stranger', readOnly],
    ] as const)('%s', (_, userId, seen) => {
        const role = userId === 'stranger' ? null : (userId as Project['role']);
        expect(view(role, userId).seen).toEqual(seen);
    });

    it('shows a reader the description as text with its line breaks, and the variant with its reason', () => {
        const { body } = view('viewer', 'viewer');
        expect(body).toMatch(/<p class="[^"]*whitespace-pre-line[^"]*"[^>]*>Day one\nDay two<\/p>/);
        expect(body).toMatch(/Plan B of\s+Main line · storm/);
        expect(body).toContain('(−2.3 km, +120 m vs main)');
        expect(body).toContain('Open all');
    });

    it('shows a single route without "Open all" and without the plan-B selector', () => {
        const single = view('owner', 'owner', [], new Map(), [routes[0]]);
        expect(single.has('Open all')).toBe(false);
        expect(single.seen.planBSelector).toBe(false);
        expect(single.has('Open in the map')).toBe(true);
    });

    it('offers "Save changes" only for a route linked to an open file', () => {
        const linked = new Map([['b', 'gpx-3']]);
        expect(view('editor', 'editor', [], linked).body.match(/Save changes/g)).toHaveLength(1);
        expect(view('viewer', 'viewer', [], linked).has('Save changes')).toBe(false);
        expect(view('editor', 'editor').has('Save changes')).toBe(false);
    });

    it('counts the selected files on the save button, and explains it when none is selected', () => {
        const none = view('editor', 'editor');
        expect(none.has('Select one or more files in the editor')).toBe(true);
        expect(none.body).toContain('disabled="" data-add-selected');
        const two = view('editor', 'editor', ['gpx-0', 'gpx-1']);
        expect(two.has('Save selected routes here (2)')).toBe(true);
        expect(two.has('Select one or more files in the editor')).toBe(false);
    });
});

describe('members', () => {
    it('shows pictures only from web addresses, without referrer, and names as text', () => {
        const { body } = view('owner', 'owner');
        expect(body.match(/<img[^>]*>/g)).toEqual([
            expect.stringMatching(/src="https:\/\/pictures\.example\/olga\.png"[^>]*referrerpolicy="no-referrer"/),
        ]);
        expect(body).not.toContain('javascript:');
        expect(body).toContain('&lt;b>Ed&lt;/b>');
        expect(body).not.toContain('<b>Ed</b>');
    });

    it('marks the current user, and shows initials and "—" for members without a name', () => {
        const { body } = view('viewer', 'viewer');
        expect(body).toMatch(/—\s*<span class="text-muted-foreground">\(you\)<\/span>/);
        expect(body).toMatch(/>\?<\/span>/);
        expect(body).toMatch(/>&lt;<\/span>/);
        expect(body).toContain('Can edit');
    });

    it('lists the pending invitations for the owner', () => {
        const { body } = view('owner', 'owner');
        expect(body).toContain('Pending invitations');
        expect(body).toContain('eva@example.org');
    });
});
