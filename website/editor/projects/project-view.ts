// What the open project's views derive from the stores: which open files are linked to its routes, the
// role's label, and a member's picture or initial.
import type { CloudLink } from '../../cloud/links';
import type { CloudMessage } from '../../cloud/messages';
import type { ProjectRole } from '../../cloud/types';

/** Route id → open file id, for the links of this project whose file is still open. */
export function linkedFiles(
    links: ReadonlyMap<string, CloudLink>,
    projectId: string | undefined,
    openFiles: { has(fileId: string): boolean },
): Map<string, string> {
    const linked = new Map<string, string>();
    for (const [fileId, link] of links) {
        if (link.projectId === projectId && openFiles.has(fileId)) linked.set(link.routeId, fileId);
    }
    return linked;
}

/** The label key of the user's role; a visitor of a template has none, so the template mark stands in. */
export function roleKey(role: ProjectRole | null): CloudMessage {
    return role ? `role.${role}` : 'projects.template';
}

/** The first letter of the name, upper-cased; "?" without a name. */
export function memberInitial(name: string | null): string {
    const first = [...(name ?? '').trim()][0];
    return first ? first.toUpperCase() : '?';
}
