import { describe, expect, it } from 'vitest';
import type { BulletinLookup, BulletinRegion } from './bulletins';
import type { AvalancheProblem, Bulletin } from './caaml';
import { avalancheStretches, evaluateStretch, noDataRanges, zoneLengths, type AvalancheStretch } from './stretches';
import type { AvalancheSample, AvalancheZone, SlopeAbove } from './terrain-analysis';

function sample(km: number, zone: AvalancheZone, fields: Partial<AvalancheSample> = {}): AvalancheSample {
    const terrain = zone === 'nodata' ? {} : { slope: { steep: 34, runout: 5, gentle: 27, safe: 10 }[zone], aspect: 0 };
    return {
        km,
        lat: 46,
        lon: 8,
        index: 0,
        elevation: 2000,
        slope: undefined,
        aspect: undefined,
        zone,
        ...terrain,
        ...fields,
    };
}

/** Samples from a row of zone letters every `step` km: S steep, R runout, G gentle, . safe, ? no data. */
function row(zones: string, step = 0.05): AvalancheSample[] {
    const names: Record<string, AvalancheZone> = { S: 'steep', R: 'runout', G: 'gentle', '.': 'safe', '?': 'nodata' };
    return [...zones].map((letter, i) => sample(Math.round(i * step * 1000) / 1000, names[letter]));
}

const spans = (stretches: AvalancheStretch[]) => stretches.map((s) => [s.zone, s.fromKm, s.toKm]);

describe('stretches', () => {
    it.each<[string, AvalancheSample[], (string | number)[][]]>([
        [
            'two steep samples 0.08 km apart with a safe one between: one stretch',
            [sample(1, 'steep'), sample(1.04, 'safe'), sample(1.08, 'steep')],
            [['steep', 1, 1.08]],
        ],
        [
            'two steep samples 0.2 km apart with safe ones between: two',
            [sample(1, 'steep'), sample(1.05, 'safe'), sample(1.1, 'safe'), sample(1.15, 'safe'), sample(1.2, 'steep')],
            [
                ['steep', 1, 1],
                ['steep', 1.2, 1.2],
            ],
        ],
        ['a single gentle sample forms none; a single steep one does', row('.G...S.'), [['steep', 0.25, 0.25]]],
        [
            'a change of zone starts a stretch',
            row('SSRRGG'),
            [
                ['steep', 0, 0.05],
                ['runout', 0.1, 0.15],
                ['gentle', 0.2, 0.25],
            ],
        ],
        ['no data breaks a stretch as safe ground does', row('SS?S'), [['steep', 0, 0.15]]],
        [
            'no data longer than 0.1 km splits it',
            row('SS???S'),
            [
                ['steep', 0, 0.05],
                ['steep', 0.25, 0.25],
            ],
        ],
    ])('%s', (_case, samples, expected) => {
        expect(spans(avalancheStretches(samples))).toEqual(expected);
    });

    it('measures slope, aspects in compass order and elevations; a runout stretch by its slopes above', () => {
        const above = (slope: number, aspect: number, elevation: number): SlopeAbove => ({
            slope,
            aspect,
            elevation,
            distance: 300,
        });
        const [steep, runout] = avalancheStretches([
            sample(0, 'steep', { slope: 33, aspect: 300, elevation: 2100 }),
            sample(0.05, 'steep', { slope: 38, aspect: 10, elevation: 2150 }),
            sample(0.1, 'steep', { slope: 31, aspect: 95, elevation: 2050 }),
            sample(0.15, 'runout', { slope: 3, aspect: 200, elevation: 1800, above: above(42, 180, 2200) }),
            sample(0.2, 'runout', { slope: 2, aspect: 200, elevation: 1790, above: above(36, 135, 2100) }),
        ]);
        expect(steep).toMatchObject({ maxSlope: 38, aspects: ['N', 'E', 'NW'], minEle: 2050, maxEle: 2150 });
        expect(runout).toMatchObject({ maxSlope: 42, aspects: ['SE', 'S'], minEle: 1790, maxEle: 2200 });
    });
});

describe('lengths', () => {
    it("adds each sample's distance from the one before to its zone, no data apart from safe", () => {
        const lengths = zoneLengths(row('.SSR??.G'));
        expect(lengths.steep).toBeCloseTo(0.1);
        expect(lengths.runout).toBeCloseTo(0.05);
        expect(lengths.nodata).toBeCloseTo(0.1);
        expect(lengths.safe).toBeCloseTo(0.05);
        expect(lengths.gentle).toBeCloseTo(0.05);
    });

    it('names the km without terrain data', () => {
        expect(noDataRanges(row('??..?S???.?'))).toEqual([
            [0, 0.05],
            [0.2, 0.2],
            [0.3, 0.4],
            [0.5, 0.5],
        ]);
        expect(noDataRanges(row('.SG'))).toEqual([]);
    });
});

const levelNames = ['', 'low', 'moderate', 'considerable', 'high', 'very_high'];

/** A lookup whose one region covers everything with a bulletin of that level and those problems. */
function lookup(level: number, problems: AvalancheProblem[] = []): BulletinLookup {
    const bulletin: Bulletin = { dangerRatings: [{ mainValue: levelNames[level] }], avalancheProblems: problems };
    const region = { regionID: 'X', name: 'X', bulletin, level } as BulletinRegion;
    return { regions: [region], at: () => region, failed: [] };
}

const windSlab: AvalancheProblem = { problemType: 'wind_slab', aspects: ['N'] };
const stretch33 = avalancheStretches([sample(0, 'steep', { slope: 33, aspect: 0 })])[0];

describe('verdicts by danger level and problem', () => {
    it.each<[string, BulletinLookup | undefined, object]>([
        ['no bulletin', undefined, { status: 'unknown', level: 0, limit: undefined, critical: [] }],
        ['level 1', lookup(1), { status: 'ok', level: 1, limit: undefined }],
        ['level 1 with a problem', lookup(1, [windSlab]), { status: 'caution', level: 1, limit: undefined }],
        ['level 2', lookup(2), { status: 'ok', level: 2, limit: 40 }],
        ['level 2 with a problem', lookup(2, [windSlab]), { status: 'caution', level: 2, limit: 35 }],
        ['level 3', lookup(3), { status: 'caution', level: 3, limit: 35 }],
        ['level 3 with a problem', lookup(3, [windSlab]), { status: 'out', level: 3, limit: 30 }],
        [
            'level 3, a problem of another aspect',
            lookup(3, [{ problemType: 'wind_slab', aspects: ['S'] }]),
            { status: 'caution', limit: 35, critical: [] },
        ],
        ['level 4', lookup(4), { status: 'out', level: 4, limit: 30 }],
        ['level 5', lookup(5), { status: 'out', level: 5, limit: 0 }],
        ['level 5 with a problem', lookup(5, [windSlab]), { status: 'out', level: 5, limit: 0 }],
    ])('a 33° stretch at %s', (_case, bulletins, verdict) => {
        expect(evaluateStretch(stretch33, bulletins)).toMatchObject(verdict);
    });

    it("keeps one problem per type, the later in the earlier one's place", () => {
        const first = { problemType: 'wind_slab', aspects: ['N'] };
        const second = { problemType: 'new_snow' };
        const later = { problemType: 'wind_slab', aspects: ['N', 'NE'] };
        const verdict = evaluateStretch(stretch33, lookup(2, [first, second, later]));
        expect(verdict.critical).toEqual([later, second]);
    });

    it('a runout stretch is judged by the slope above it', () => {
        const above: SlopeAbove = { slope: 38, aspect: 0, elevation: 2500, distance: 200 };
        const runout = avalancheStretches([sample(0, 'runout', { above }), sample(0.05, 'runout', { above })])[0];
        const bulletin: Bulletin = {
            dangerRatings: [{ mainValue: 'high', elevation: { lowerBound: '2400' } }, { mainValue: 'low' }],
        };
        const region = { bulletin } as BulletinRegion;
        expect(evaluateStretch(runout, { regions: [], at: () => region, failed: [] })).toMatchObject({
            level: 4,
            status: 'out',
        });
    });
});
