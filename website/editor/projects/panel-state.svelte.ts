// What the projects panel holds and does: the list, the open project with its routes, members and
// invitations, and every action, run one at a time with its notice. The cloud operations, notices,
// confirmation and closing come in as services, so the rules can be tested without a backend.
import type { CloudRoute, Project, ProjectInvitation, ProjectMember, ProjectRole } from '../../cloud/types';
import { cloudMessage, type CloudMessage } from '../../cloud/messages';
import type * as projects from '../../cloud/projects';
import type * as members from '../../cloud/members';
import type * as routes from '../../cloud/routes';

export const TAB_IDS = ['general', 'stages', 'budget', 'lists', 'documents', 'journal'] as const;
export type TabId = (typeof TAB_IDS)[number];

/** The parts of an open project that are read on their own. */
export type DetailSection = 'routes' | 'members' | 'invitations';

/** The cloud operations the panel calls. */
export type ProjectOperations = Pick<
    typeof projects,
    'listProjects' | 'createProject' | 'updateProject' | 'deleteProject' | 'duplicateProject'
> &
    Pick<
        typeof members,
        | 'listProjectMembers'
        | 'listInvitations'
        | 'inviteMember'
        | 'deleteInvitation'
        | 'setMemberRole'
        | 'removeMember'
    > &
    Pick<
        typeof routes,
        | 'listProjectRoutes'
        | 'saveFilesToProject'
        | 'updateProjectRoute'
        | 'openProjectRoutes'
        | 'setRouteVariant'
        | 'deleteProjectRoute'
    >;

export interface PanelServices {
    operations: ProjectOperations;
    notify: { success(text: string): void; error(text: string): void };
    /** Resolves true only when the user chose OK. */
    confirm(message: string): Promise<boolean>;
    track(name: string, properties?: Record<string, unknown>): void;
    /** Closes the panel. */
    close(): void;
}

const t = (key: CloudMessage) => cloudMessage(key);
const failureText = (cause: unknown) => (cause instanceof Error ? cause.message : String(cause));

/** A finished action's result; a failed action has none. */
export interface Done<T> {
    value: T;
}

export function canWrite(project: Project | null): boolean {
    return project?.role === 'owner' || project?.role === 'editor';
}

export class ProjectsPanelState {
    projects = $state<Project[]>([]);
    loading = $state(false);
    project = $state<Project | null>(null);
    routes = $state<CloudRoute[]>([]);
    members = $state<ProjectMember[]>([]);
    invitations = $state<ProjectInvitation[]>([]);
    /** Why a section of the open project could not be read (offline: it was not kept); none once it was read. */
    failures = $state<Partial<Record<DetailSection, string>>>({});
    newName = $state('');
    editName = $state('');
    editDescription = $state('');
    inviteEmail = $state('');
    inviteRole = $state<ProjectRole>('editor');
    tab = $state<TabId>('general');
    userId = $state('');
    private pending = $state(0);
    /** Answers of a list or details load that a later one overtook are dropped. */
    private listRound = 0;

    constructor(private readonly services: PanelServices) {}

    get busy(): boolean {
        return this.pending > 0;
    }

    get mayWrite(): boolean {
        return canWrite(this.project);
    }

    get isOwner(): boolean {
        return this.project?.role === 'owner';
    }

    /**
     * Runs one action: busy while it runs; its success notice when it has one, or the error notice with
     * the failure's message. Answers the action's result, or nothing after a failure.
     */
    async run<T>(action: () => Promise<T>, successKey?: CloudMessage): Promise<Done<T> | undefined> {
        this.pending++;
        try {
            const value = await action();
            if (successKey) this.services.notify.success(t(successKey));
            return { value };
        } catch (cause) {
            this.services.notify.error(`${t('msg.error')}: ${failureText(cause)}`);
            return undefined;
        } finally {
            this.pending--;
        }
    }

    /** The panel opened, or its user changed while open: back to the list, loaded afresh. */
    async show(userId: string): Promise<void> {
        this.userId = userId;
        this.project = null;
        await this.loadList();
    }

    /** The panel closed: it never keeps a project open across closing. */
    hide(): void {
        this.project = null;
        this.listRound++;
        this.loading = false;
    }

    async loadList(): Promise<void> {
        const round = ++this.listRound;
        this.loading = true;
        const list = await this.run(() => this.services.operations.listProjects(this.userId));
        if (round !== this.listRound) return;
        this.projects = list?.value ?? [];
        this.loading = false;
    }

    async create(): Promise<void> {
        const name = this.newName.trim();
        if (name === '') return;
        const created = await this.run(() => this.services.operations.createProject(name));
        if (!created) return;
        this.services.track('project.create');
        this.newName = '';
        await this.loadList();
        await this.open(created.value);
    }

    async duplicate(project: Project): Promise<void> {
        const copy = await this.run(
            () => this.services.operations.duplicateProject(project.id, `${t('projects.copy_of')} ${project.name}`),
            'msg.saved',
        );
        if (copy) await this.loadList();
    }

    async open(project: Project): Promise<void> {
        this.project = project;
        this.tab = 'general';
        this.editName = project.name;
        this.editDescription = project.description ?? '';
        this.routes = [];
        this.members = [];
        this.invitations = [];
        this.failures = {};
        await this.loadDetails();
    }

    /** Back to the list, loaded afresh. */
    async back(): Promise<void> {
        this.project = null;
        await this.loadList();
    }

    /**
     * Routes, members and (for an owner) invitations, read side by side, each on its own: a section that
     * cannot be read is empty and says why in its place, and the others show what they read.
     */
    async loadDetails(): Promise<void> {
        const project = this.project;
        if (!project) return;
        const { operations } = this.services;
        const read = async <T>(section: DetailSection, load: () => Promise<T[]>, keep: (rows: T[]) => void) => {
            let rows: T[] = [];
            let failure: string | undefined;
            try {
                rows = await load();
            } catch (cause) {
                failure = failureText(cause);
            }
            if (this.project?.id !== project.id) return;
            keep(rows);
            this.failures = { ...this.failures, [section]: failure };
        };
        this.pending++;
        try {
            await Promise.all([
                read(
                    'routes',
                    () => operations.listProjectRoutes(project.id),
                    (rows) => (this.routes = rows),
                ),
                read(
                    'members',
                    () => operations.listProjectMembers(project.id),
                    (rows) => (this.members = rows),
                ),
                read(
                    'invitations',
                    () => (project.role === 'owner' ? operations.listInvitations(project.id) : Promise.resolve([])),
                    (rows) => (this.invitations = rows),
                ),
            ]);
        } finally {
            this.pending--;
        }
    }

    /** A name of blanks keeps the current name; an empty description is stored as none. */
    async saveDetails(): Promise<void> {
        const project = this.project;
        if (!project) return;
        const patch = { name: this.editName.trim() || project.name, description: this.editDescription.trim() || null };
        const done = await this.run(() => this.services.operations.updateProject(project.id, patch), 'msg.saved');
        if (!done || this.project?.id !== project.id) return;
        this.project = { ...this.project, ...patch };
        this.editName = patch.name;
        this.editDescription = patch.description ?? '';
    }

    async setTemplate(isTemplate: boolean): Promise<void> {
        const project = this.project;
        if (!project) return;
        const done = await this.run(() =>
            this.services.operations.updateProject(project.id, { is_template: isTemplate }),
        );
        if (done && this.project?.id === project.id) this.project = { ...this.project, is_template: isTemplate };
    }

    /** Makes the route a variant of another (or a main route again), at once in the panel. */
    async setVariant(route: CloudRoute, mainRouteId: string | null): Promise<void> {
        const reason = mainRouteId ? route.variant_reason : null;
        this.replaceRoute({ ...route, variant_of: mainRouteId, variant_reason: reason });
        await this.run(() => this.services.operations.setRouteVariant(route.id, mainRouteId, reason));
    }

    async setVariantReason(route: CloudRoute, text: string): Promise<void> {
        const reason = text.trim() || null;
        this.replaceRoute({ ...route, variant_reason: reason });
        await this.run(() => this.services.operations.setRouteVariant(route.id, route.variant_of, reason));
    }

    private replaceRoute(route: CloudRoute): void {
        this.routes = this.routes.map((other) => (other.id === route.id ? route : other));
    }

    async addFiles(fileIds: string[]): Promise<void> {
        const project = this.project;
        if (!project || fileIds.length === 0) return;
        const done = await this.run(
            () => this.services.operations.saveFilesToProject(project.id, fileIds),
            'msg.routes_saved',
        );
        if (done) await this.loadDetails();
    }

    async updateRoute(route: CloudRoute, fileId: string): Promise<void> {
        const done = await this.run(() => this.services.operations.updateProjectRoute(route, fileId), 'msg.saved');
        if (done) await this.loadDetails();
    }

    /** Opens the routes in the editor and closes the panel, whether or not they opened. */
    async openRoutes(list: CloudRoute[]): Promise<void> {
        const project = this.project;
        if (!project) return;
        await this.run(() => this.services.operations.openProjectRoutes(project.id, list));
        this.services.close();
    }

    async deleteRoute(route: CloudRoute): Promise<void> {
        if (!(await this.services.confirm(t('projects.delete_route_confirm')))) return;
        const done = await this.run(() => this.services.operations.deleteProjectRoute(route));
        if (done) await this.loadDetails();
    }

    async setRole(member: ProjectMember, role: ProjectRole): Promise<void> {
        const project = this.project;
        if (!project) return;
        await this.run(() => this.services.operations.setMemberRole(project.id, member.user_id, role));
        await this.loadDetails();
    }

    async removeMember(member: ProjectMember): Promise<void> {
        const project = this.project;
        if (!project) return;
        const done = await this.run(() => this.services.operations.removeMember(project.id, member.user_id));
        if (done) await this.loadDetails();
    }

    async invite(): Promise<void> {
        const project = this.project;
        const email = this.inviteEmail.trim();
        if (!project || email === '') return;
        const role = this.inviteRole;
        const done = await this.run(
            () => this.services.operations.inviteMember(project.id, email, role),
            'msg.invited',
        );
        if (!done) return;
        this.inviteEmail = '';
        await this.loadDetails();
    }

    async deleteInvitation(invitation: ProjectInvitation): Promise<void> {
        const done = await this.run(() => this.services.operations.deleteInvitation(invitation.id));
        if (done) await this.loadDetails();
    }

    /** Deletes the open project for everybody, only after the user said OK. */
    async deleteProject(): Promise<void> {
        const project = this.project;
        if (!project || !(await this.services.confirm(t('projects.delete_confirm')))) return;
        const done = await this.run(() => this.services.operations.deleteProject(project.id));
        if (done) await this.back();
    }

    /** Leaves the open project, only after the user said OK. */
    async leave(): Promise<void> {
        const project = this.project;
        if (!project || !(await this.services.confirm(t('projects.leave_confirm')))) return;
        const done = await this.run(() => this.services.operations.removeMember(project.id, this.userId));
        if (done) await this.back();
    }
}
