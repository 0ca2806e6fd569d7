// The planning tools' shared values. They live in memory only: every start begins with these values.
import { writable } from 'svelte/store';
import { flatSpeeds, type TravelActivity } from '../tools/travel/travel-time';

/** One planned stage, in the form a cloud project's trip planner imports. */
export interface PlannedStage {
    startKm: number;
    endKm: number;
    km: number;
    gain: number;
    loss: number;
    hours: number;
}

export interface StagePlan {
    /** The first non-empty name among the selected files, in file order; "" when none has one. */
    routeName: string;
    stages: PlannedStage[];
}

/** The start of the hour after the given moment, in local time. */
export function nextWholeHour(now: Date): Date {
    const hour = new Date(now);
    hour.setMinutes(0, 0, 0);
    return new Date(hour.getTime() + 3_600_000);
}

export const plannerActivity = writable<TravelActivity>('bike');
/** Flat-ground speed, km/h; only values the travel model can use are ever stored. */
export const plannerSpeed = writable<number>(flatSpeeds.bike);
/** Breaks, minutes per hour of travel; only values the travel model can use are ever stored. */
export const plannerRest = writable<number>(10);
export const plannerStart = writable<Date>(nextWholeHour(new Date()));
export const lastStagePlan = writable<StagePlan | null>(null);

/** A typed speed the travel model can use (a number of at least 1 km/h), or none. */
export function usableSpeed(value: unknown): number | undefined {
    const speed = typeof value === 'string' && value.trim() !== '' ? Number(value) : value;
    return typeof speed === 'number' && Number.isFinite(speed) && speed >= 1 ? speed : undefined;
}

/** A typed break length the travel model can use (a number of at least 0), or none. */
export function usableRest(value: unknown): number | undefined {
    const rest = typeof value === 'string' && value.trim() !== '' ? Number(value) : value;
    return typeof rest === 'number' && Number.isFinite(rest) && rest >= 0 ? rest : undefined;
}
