// Members, their profiles and the owner's invitations.
import { requireBackend } from './backend';
import { fetchWithFallback } from './offline-data';
import { unwrapResult } from './query';
import type { ProjectInvitation, ProjectMember, ProjectRole } from './types';

const roleOrder: Record<ProjectRole, number> = { owner: 0, editor: 1, viewer: 2 };

/** Members with their names and pictures: two queries however many members; owners first, then editors, viewers. */
export function listProjectMembers(projectId: string): Promise<ProjectMember[]> {
    return fetchWithFallback(`members:${projectId}`, async () => {
        const backend = requireBackend();
        const rows = unwrapResult(
            await backend.from('project_members').select('user_id, role').eq('project_id', projectId).retry(false),
        ) as { user_id: string; role: ProjectRole }[];
        const ids = rows.map((row) => row.user_id);
        const profiles = ids.length
            ? (unwrapResult(
                  await backend.from('profiles').select('id, display_name, avatar_url').in('id', ids).retry(false),
              ) as {
                  id: string;
                  display_name: string | null;
                  avatar_url: string | null;
              }[])
            : [];
        const byId = new Map(profiles.map((profile) => [profile.id, profile]));
        return rows
            .map((row) => ({
                user_id: row.user_id,
                role: row.role,
                display_name: byId.get(row.user_id)?.display_name ?? null,
                avatar_url: byId.get(row.user_id)?.avatar_url ?? null,
            }))
            .sort((a, b) => roleOrder[a.role] - roleOrder[b.role]);
    });
}

/** Pending invitations; asked only for owners, and never kept offline. */
export async function listInvitations(projectId: string): Promise<ProjectInvitation[]> {
    return unwrapResult(
        await requireBackend()
            .from('project_invitations')
            .select('id, email, role')
            .eq('project_id', projectId)
            .retry(false),
    ) as ProjectInvitation[];
}

/** Invites an address; inviting it again changes the role of the same invitation. */
export async function inviteMember(projectId: string, email: string, role: ProjectRole): Promise<void> {
    unwrapResult(
        await requireBackend()
            .from('project_invitations')
            .upsert(
                { project_id: projectId, email: email.trim().toLowerCase(), role },
                { onConflict: 'project_id,email' },
            ),
    );
}

export async function deleteInvitation(invitationId: string): Promise<void> {
    unwrapResult(await requireBackend().from('project_invitations').delete().eq('id', invitationId));
}

export async function setMemberRole(projectId: string, userId: string, role: ProjectRole): Promise<void> {
    unwrapResult(
        await requireBackend()
            .from('project_members')
            .update({ role })
            .match({ project_id: projectId, user_id: userId }),
    );
}

/** Removes a member; also how a member leaves. */
export async function removeMember(projectId: string, userId: string): Promise<void> {
    unwrapResult(
        await requireBackend().from('project_members').delete().match({ project_id: projectId, user_id: userId }),
    );
}
