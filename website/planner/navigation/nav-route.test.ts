import { describe, expect, it } from 'vitest';
import { buildNavRoute, matchToRoute } from './nav-route';
import { detectTurns } from './turns';
import { at, samplesThrough } from './test-route';

const straight = buildNavRoute(
    'East',
    samplesThrough([
        [0, 0],
        [1000, 0],
    ]),
    [],
);

describe('buildNavRoute', () => {
    it('climbs only between known elevations and sorts waypoints along the route', () => {
        const samples = samplesThrough([
            [0, 0],
            [30, 0],
        ]);
        [100, undefined, 90, 120].forEach((ele, k) => (samples[k].ele = ele));
        const route = buildNavRoute('r', samples, [
            { ...at(30, 0), name: 'End' },
            { ...at(0, 0), name: 'Start' },
        ]);
        expect(route.vertices.map((v) => v.gain)).toEqual([0, 0, 0, 30]);
        expect(route.vertices[1].ele).toBeNull();
        expect(route.totalGain).toBe(30);
        expect(route.maxEle).toBe(120);
        expect(route.lengthKm).toBeCloseTo(0.03, 6);
        expect(route.waypoints.map((w) => w.name)).toEqual(['Start', 'End']);
    });

    it('has no length and no highest point without samples', () => {
        expect(buildNavRoute('empty', [], [])).toMatchObject({ lengthKm: 0, totalGain: 0, maxEle: 0 });
    });
});

describe('matchToRoute', () => {
    it('finds the nearest point and its km', () => {
        const position = matchToRoute(straight, at(455, 46));
        expect(position.distance).toBeCloseTo(46, 0);
        expect(position.km).toBeCloseTo(0.455, 3);
        expect(position.index).toBe(45);
    });

    it('is infinitely far from a route without vertices', () => {
        expect(matchToRoute(buildNavRoute('none', [], []), at(0, 0))).toEqual({
            distance: Infinity,
            km: 0,
            index: 0,
            remainingGain: 0,
        });
    });

    it('stays near the previous match on a route that comes back past itself', () => {
        // Out 500 m east, 15 m north, and back: the way back passes 15 m from the way out.
        const outAndBack = buildNavRoute(
            'loop',
            samplesThrough([
                [0, 0],
                [500, 0],
                [500, 15],
                [0, 15],
            ]),
            [],
        );
        const onTheWayBack = matchToRoute(outAndBack, at(200, 15));
        expect(onTheWayBack.km).toBeCloseTo(0.815, 2);
        // A fix just beside the way out, 5 m nearer the return leg than the previous window would give, keeps
        // to the window: a jump needs more than 20 m.
        const next = matchToRoute(outAndBack, at(190, 9), onTheWayBack);
        expect(next.km).toBeCloseTo(0.825, 2);
    });
});

describe('detectTurns', () => {
    it.each([
        [
            'a straight road',
            [
                [0, 0],
                [500, 0],
            ],
            [],
        ],
        [
            'a right turn',
            [
                [0, 0],
                [300, 0],
                [300, -300],
            ],
            [{ side: 'right', kind: 'turn', km: 0.3 }],
        ],
        [
            'a slight left',
            [
                [0, 0],
                [300, 0],
                [600, 260],
            ],
            [{ side: 'left', kind: 'slight', km: 0.3 }],
        ],
        [
            'an S-bend that keeps its direction',
            [
                [0, 0],
                [300, 0],
                [321, 21],
                [500, 21],
            ],
            [],
        ],
        [
            'an S-bend that ends turned left',
            [
                [0, 0],
                [300, 0],
                [300, 30],
                [320, 65],
                [320, 300],
            ],
            [{ side: 'left', kind: 'turn', km: 0.3 }],
        ],
    ] as [string, [number, number][], { side: string; kind: string; km: number }[]][])(
        '%s',
        (_name, corners, expected) => {
            const turns = detectTurns(buildNavRoute('r', samplesThrough(corners, 5), []));
            expect(turns.map(({ side, kind }) => ({ side, kind }))).toEqual(
                expected.map(({ side, kind }) => ({ side, kind })),
            );
            turns.forEach((turn, k) => expect(turn.km).toBeCloseTo(expected[k].km, 2));
        },
    );
});
