// The stage planner's days brought into a project, replacing its stages.
import { deleteTripRows, insertTripRows } from '../../cloud/trips';
import type { PlannedStage } from '../../planner/stores';
import type { TripStage } from './records';

const round = (value: number, decimals: number) => Math.round(value * 10 ** decimals) / 10 ** decimals;

/** The rows of the planned stages, numbered from 1 and titled with the given word ("Stage 1"). */
export function plannedStageRows(projectId: string, planned: PlannedStage[], stageWord: string) {
    return planned.map((stage, i) => ({
        project_id: projectId,
        position: i + 1,
        title: `${stageWord} ${i + 1}`,
        start_km: round(stage.startKm, 1),
        end_km: round(stage.endKm, 1),
        distance_km: round(stage.km, 1),
        gain_m: Math.round(stage.gain),
        loss_m: Math.round(stage.loss),
        moving_hours: round(stage.hours, 2),
        start_time: '08:00',
    }));
}

/**
 * Writes the new stages before the old ones go, so a failure on the way loses nothing: when the old ones
 * cannot be deleted, the new ones are taken back (as far as that still works) and the failure is reported.
 */
export async function replaceStages(
    oldStageIds: string[],
    rows: ReturnType<typeof plannedStageRows>,
): Promise<TripStage[]> {
    const added = await insertTripRows<TripStage>('stages', rows);
    try {
        await deleteTripRows('stages', oldStageIds);
    } catch (error) {
        await deleteTripRows(
            'stages',
            added.map((stage) => stage.id),
        ).catch(() => undefined);
        throw error;
    }
    return added;
}
