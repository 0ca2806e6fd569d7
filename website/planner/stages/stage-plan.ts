// The climbs of each stage and the plan the trip planner of a cloud project imports.
import type { GPXStatisticsGroup, TrackPoint } from 'gpx';
import type { TravelTimes } from '../../tools/travel/travel-time';
import type { StagePlan } from '../stores';
import type { StageCut } from './split-stages';

export interface StageClimb {
    gain: number;
    loss: number;
}

/** Gain and loss of each stage: the selection's statistics between its first and last sample. */
export function stageClimbs(
    statistics: GPXStatisticsGroup<TrackPoint>,
    travel: TravelTimes,
    stages: StageCut[],
): StageClimb[] {
    return stages.map((stage) => {
        const sliced = statistics.sliced(travel.points[stage.start].index, travel.points[stage.end].index);
        return { gain: sliced.elevation.gain, loss: sliced.elevation.loss };
    });
}

export function stagePlan(routeName: string, travel: TravelTimes, stages: StageCut[], climbs: StageClimb[]): StagePlan {
    return {
        routeName,
        stages: stages.map((stage, k) => ({
            startKm: travel.points[stage.start].km,
            endKm: travel.points[stage.end].km,
            km: stage.km,
            gain: climbs[k].gain,
            loss: climbs[k].loss,
            hours: stage.hours,
        })),
    };
}
