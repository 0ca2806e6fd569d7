// Cutting a route into daily stages: by a number of days of equal travel time, or by a maximum distance
// or travel time per day, after the cuts the user placed by hand.
import { findSampleAtHours, findSampleAtKm, type TravelTimes } from '../../tools/travel/travel-time';

export type StageMode = 'days' | 'km' | 'hours';

export const stageModes: readonly StageMode[] = ['days', 'km', 'hours'];

export const defaultStageValues: Record<StageMode, number> = { days: 3, km: 80, hours: 6 };

export interface StageCut {
    /** Indices into the travel times' samples; one stage's end is the next one's start. */
    start: number;
    end: number;
    km: number;
    hours: number;
}

const MAX_STAGES = 1000;
/** A remainder shorter than this share of a stage stays with the last stage. */
const SHORT_REMAINDER = 0.05;

export function splitStages(travel: TravelTimes, mode: StageMode, value: number, userCuts: number[]): StageCut[] {
    const points = travel.points;
    const hours = travel.hours;
    const s = points.length - 1;
    if (s < 1 || !(value > 0) || !Number.isFinite(value)) return [];

    const cuts: number[] = [];
    const lastCut = () => cuts.at(-1) ?? 0;
    const append = (i: number) => {
        if (i > lastCut() && i < s) cuts.push(i);
    };
    for (const km of userCuts) append(findSampleAtKm(points, km));

    if (mode === 'days') {
        const h0 = hours[lastCut()];
        const remaining = Math.max(1, Math.round(value) - cuts.length);
        const each = (travel.totalHours - h0) / remaining;
        // Jump straight to the first day whose target lies beyond the sample just found, so a huge day
        // count costs one step per sample at most.
        for (let p = 1; p < remaining && lastCut() < s - 1;) {
            const i = findSampleAtHours(travel, h0 + each * p);
            append(i);
            const next = each > 0 ? Math.floor((hours[i] - h0) / each) + 1 : remaining;
            p = Math.max(p + 1, next);
        }
    } else {
        const reach = (f: number) => (mode === 'km' ? points[f].km : hours[f]);
        const total = mode === 'km' ? points[s].km : travel.totalHours;
        let f = lastCut();
        for (let step = 0; step < MAX_STAGES; step++) {
            let p =
                mode === 'km'
                    ? findSampleAtKm(points, points[f].km + value)
                    : findSampleAtHours(travel, hours[f] + value);
            if (p > f + 1 && reach(p) - reach(f) > value) p--;
            if (p >= s || reach(s) - reach(p) < SHORT_REMAINDER * Math.min(value, total)) break;
            cuts.push(p);
            f = p;
        }
    }

    const ends = [0, ...cuts, s];
    return ends.slice(1).map((end, k) => {
        const start = ends[k];
        return { start, end, km: points[end].km - points[start].km, hours: hours[end] - hours[start] };
    });
}

/** The user cuts after the end of stage k was moved to x km: the ends before it, then x. */
export function moveStageEnd(stages: StageCut[], travel: TravelTimes, k: number, x: number): number[] | undefined {
    if (!(x > 0)) return undefined;
    return [...stages.slice(0, k).map((stage) => travel.points[stage.end].km), x];
}
