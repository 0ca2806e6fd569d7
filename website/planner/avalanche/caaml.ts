// The fields of a CAAML JSON avalanche bulletin this tool reads, and what they say at an elevation and aspect.

export type CompassPoint = 'N' | 'NE' | 'E' | 'SE' | 'S' | 'SW' | 'W' | 'NW';
export const compassPoints: readonly CompassPoint[] = ['N', 'NE', 'E', 'SE', 'S', 'SW', 'W', 'NW'];

/** A bound is metres (a number, or a number written as text) or the word "treeline". */
export interface ElevationBand {
    lowerBound?: number | string;
    upperBound?: number | string;
}

export interface DangerRating {
    mainValue: string;
    elevation?: ElevationBand;
}

export interface AvalancheProblem {
    problemType: string;
    aspects?: string[];
    elevation?: ElevationBand;
}

export interface Bulletin {
    regions?: { regionID: string; name?: string }[];
    dangerRatings?: DangerRating[];
    avalancheProblems?: AvalancheProblem[];
    highlights?: string;
    avalancheActivity?: { highlights?: string };
    source?: { provider?: { name?: string; website?: string } };
}

export const dangerLevels = ['low', 'moderate', 'considerable', 'high', 'very_high'] as const;

export const dangerLevelColors: Record<number, string> = {
    1: '#ccff66',
    2: '#ffff00',
    3: '#ff9900',
    4: '#ff0000',
    5: '#9b0000',
};

/** Problem types that name no problem. */
const notProblems = new Set(['no_distinct_avalanche_problem', 'favourable_situation']);

export function compassPoint(aspect: number): CompassPoint {
    return compassPoints[Math.round(((aspect % 360) + 360) / 45) % 8];
}

/** Bulletins describe the treeline as an elevation; it lies higher in the south. */
export function treelineElevation(latitude: number): number {
    return latitude < 44 ? 2200 : 1900;
}

const NUMBER = /^[+-]?(\d+(\.\d*)?|\.\d+)(e[+-]?\d+)?$/i;

/** A bound in metres, or undefined when it gives none (absent, empty, blank or not a number). */
export function boundElevation(bound: unknown, latitude: number): number | undefined {
    if (bound === 'treeline') return treelineElevation(latitude);
    if (typeof bound === 'number') return Number.isFinite(bound) ? bound : undefined;
    if (typeof bound === 'string' && NUMBER.test(bound.trim())) {
        const value = Number(bound.trim());
        return Number.isFinite(value) ? value : undefined;
    }
    return undefined;
}

/** True when the elevation lies in the band; an absent band holds everywhere. */
export function inElevationBand(band: ElevationBand | undefined, elevation: number, latitude: number): boolean {
    const lower = boundElevation(band?.lowerBound, latitude);
    const upper = boundElevation(band?.upperBound, latitude);
    return (lower === undefined || elevation >= lower) && (upper === undefined || elevation <= upper);
}

/** 1 "low" … 5 "very_high"; 0 for anything else. */
export function dangerLevelOf(mainValue: string): number {
    return dangerLevels.indexOf(mainValue as (typeof dangerLevels)[number]) + 1;
}

export function dangerLevelAt(bulletin: Bulletin, elevation: number, latitude: number): number {
    let level = 0;
    for (const rating of bulletin.dangerRatings ?? []) {
        if (inElevationBand(rating.elevation, elevation, latitude)) {
            level = Math.max(level, dangerLevelOf(rating.mainValue));
        }
    }
    return level;
}

export function maxDangerLevel(bulletin: Bulletin): number {
    return Math.max(0, ...(bulletin.dangerRatings ?? []).map((rating) => dangerLevelOf(rating.mainValue)));
}

/** The bulletin's real problems (not "no distinct problem" nor "favourable situation"), in order. */
export function avalancheProblems(bulletin: Bulletin): AvalancheProblem[] {
    return (bulletin.avalancheProblems ?? []).filter((problem) => !notProblems.has(problem.problemType));
}

/** The problems that apply at an elevation and on a slope facing the aspect (degrees). */
export function problemsAt(
    bulletin: Bulletin,
    elevation: number,
    aspect: number,
    latitude: number,
): AvalancheProblem[] {
    const point = compassPoint(aspect);
    return avalancheProblems(bulletin).filter(
        (problem) =>
            (!problem.aspects || problem.aspects.length === 0 || problem.aspects.includes(point)) &&
            inElevationBand(problem.elevation, elevation, latitude),
    );
}

/** True when the problem names aspects or an elevation band. */
export function problemHasScope(problem: AvalancheProblem): boolean {
    const { lower, upper } = bandBounds(problem.elevation);
    return (problem.aspects?.length ?? 0) > 0 || lower !== undefined || upper !== undefined;
}

/** The band's bounds as written ("treeline" or metres), leaving out those that give none. */
export function bandBounds(band: ElevationBand | undefined): { lower?: string; upper?: string } {
    const shown = (bound: unknown) => (boundElevation(bound, 0) === undefined ? undefined : String(bound).trim());
    return { lower: shown(band?.lowerBound), upper: shown(band?.upperBound) };
}

/** The bulletin's highlights: those of its avalanche activity, else its own. */
export function bulletinHighlights(bulletin: Bulletin): string | undefined {
    return bulletin.avalancheActivity?.highlights || bulletin.highlights || undefined;
}

/** The provider's web site, only when it is an http(s) address. */
export function providerLink(bulletin: Bulletin): { name: string; url: string } | undefined {
    const provider = bulletin.source?.provider;
    if (!provider?.website) return undefined;
    try {
        const url = new URL(provider.website);
        if (url.protocol !== 'http:' && url.protocol !== 'https:') return undefined;
        return { name: provider.name ?? url.host, url: url.href };
    } catch {
        return undefined;
    }
}
