import type { ProjectMember } from '../../types';

/** What the trip-tabs page hands its tabs; changed in place, so the same tabs see another project. */
export const bedProps: { projectId: string; canWrite: boolean; members: ProjectMember[] } = $state({
    projectId: '',
    canWrite: true,
    members: [],
});
