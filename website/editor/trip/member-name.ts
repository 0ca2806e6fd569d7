import type { ProjectMember } from '../../cloud/types';

/** A member's display name, or a dash for one without a name. */
export const memberName = (member: ProjectMember) => member.display_name || '—';
