// Classified samples joined into stretches, and each stretch judged against the day's bulletin with a slope
// limit per danger level (a simple reduction method).
import {
    compassPoint,
    compassPoints,
    dangerLevelAt,
    problemsAt,
    type AvalancheProblem,
    type CompassPoint,
} from './caaml';
import type { BulletinLookup } from './bulletins';
import type { AvalancheSample, AvalancheZone } from './terrain-analysis';

export interface AvalancheStretch {
    zone: AvalancheZone;
    fromKm: number;
    toKm: number;
    maxSlope: number;
    /** In compass order. */
    aspects: CompassPoint[];
    minEle: number;
    maxEle: number;
    samples: AvalancheSample[];
}

export type VerdictStatus = 'out' | 'caution' | 'ok' | 'unknown';

export interface StretchVerdict {
    status: VerdictStatus;
    level: number;
    /** Degrees; 0 at level 5, none at levels 0 and 1. */
    limit?: number;
    /** The problems that apply, one per problem type. */
    critical: AvalancheProblem[];
}

export const zoneColors: Record<AvalancheZone, string> = {
    steep: '#dc2626',
    runout: '#f97316',
    gentle: '#facc15',
    safe: '#94a3b8',
    nodata: '#6b7280',
};

/** Steepest slope to keep off at each danger level; level 1 has none. */
export const slopeLimits: Record<number, number | undefined> = { 1: undefined, 2: 40, 3: 35, 4: 30, 5: 0 };
const PROBLEM_MARGIN = 5;
const STRETCH_GAP_KM = 0.1;

/** What a stretch's sample is judged by: the slope above for a runout sample, else the sample itself. */
function reference(sample: AvalancheSample): { slope: number; aspect: number; elevation: number } {
    if (sample.zone === 'runout' && sample.above) return sample.above;
    return { slope: sample.slope ?? 0, aspect: sample.aspect ?? 0, elevation: sample.elevation ?? 0 };
}

/** A sample that belongs to no stretch: safe, or without terrain data. */
const outside = (sample: AvalancheSample) => sample.zone === 'safe' || sample.zone === 'nodata';

export function avalancheStretches(samples: AvalancheSample[]): AvalancheStretch[] {
    const stretches: AvalancheStretch[] = [];
    let current: AvalancheStretch | undefined;
    for (const sample of samples) {
        const far = current !== undefined && sample.km - current.toKm > STRETCH_GAP_KM;
        if (outside(sample)) {
            if (far) current = undefined;
            continue;
        }
        if (!current || current.zone !== sample.zone || far) {
            const elevation = sample.elevation ?? 0;
            current = {
                zone: sample.zone,
                fromKm: sample.km,
                toKm: sample.km,
                maxSlope: 0,
                aspects: [],
                minEle: elevation,
                maxEle: elevation,
                samples: [],
            };
            stretches.push(current);
        }
        const ref = reference(sample);
        current.toKm = sample.km;
        current.maxSlope = Math.max(current.maxSlope, ref.slope);
        const point = compassPoint(ref.aspect);
        if (!current.aspects.includes(point)) current.aspects.push(point);
        current.minEle = Math.min(current.minEle, sample.elevation ?? ref.elevation);
        current.maxEle = Math.max(current.maxEle, ref.elevation);
        current.samples.push(sample);
    }
    for (const stretch of stretches) {
        stretch.aspects.sort((a, b) => compassPoints.indexOf(a) - compassPoints.indexOf(b));
    }
    return stretches.filter((stretch) => stretch.samples.length > 1 || stretch.zone === 'steep');
}

/** km of route per zone: each sample adds its distance from the one before. */
export function zoneLengths(samples: AvalancheSample[]): Record<AvalancheZone, number> {
    const lengths: Record<AvalancheZone, number> = { safe: 0, gentle: 0, steep: 0, runout: 0, nodata: 0 };
    for (let i = 1; i < samples.length; i++) lengths[samples[i].zone] += samples[i].km - samples[i - 1].km;
    return lengths;
}

/** The km ranges [from, to] of consecutive samples without terrain data. */
export function noDataRanges(samples: AvalancheSample[]): [number, number][] {
    const ranges: [number, number][] = [];
    let open: [number, number] | undefined;
    for (const sample of samples) {
        if (sample.zone !== 'nodata') {
            open = undefined;
        } else if (open) {
            open[1] = sample.km;
        } else {
            open = [sample.km, sample.km];
            ranges.push(open);
        }
    }
    return ranges;
}

export function evaluateStretch(stretch: AvalancheStretch, lookup: BulletinLookup | undefined): StretchVerdict {
    let level = 0;
    const problems = new Map<string, AvalancheProblem>();
    for (const sample of stretch.samples) {
        const region = lookup?.at(sample.lat, sample.lon);
        if (!region) continue;
        const ref = reference(sample);
        level = Math.max(level, dangerLevelAt(region.bulletin, ref.elevation, sample.lat));
        for (const problem of problemsAt(region.bulletin, ref.elevation, ref.aspect, sample.lat)) {
            problems.set(problem.problemType, problem);
        }
    }
    if (level === 0) return { status: 'unknown', level: 0, limit: undefined, critical: [] };
    const critical = [...problems.values()];
    const base = slopeLimits[level];
    const limit = base === undefined ? undefined : Math.max(0, base - (critical.length > 0 ? PROBLEM_MARGIN : 0));
    const s = stretch.maxSlope;
    let status: VerdictStatus;
    if (level === 5 || (limit !== undefined && s >= limit)) status = 'out';
    else if ((limit !== undefined && s >= limit - PROBLEM_MARGIN) || critical.length > 0) status = 'caution';
    else status = 'ok';
    return { status, level, limit, critical };
}
