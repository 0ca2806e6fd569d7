// The statistics of real files, of the generated long track, of edge cases and of random tracks, compared
// to the last bit with values recorded in golden/statistics/ (written by `npx vitest run -u` when a change of
// values is meant). A number is written as `String` writes it, which reads back to the same double.
import { createHash } from 'node:crypto';
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { generateTrack } from '../bench/generated-track';
import type { GPXFile } from '../src/file';
import { parseGPX } from '../src/parse';
import type { TrackPoint } from '../src/point';
import { GPXGlobalStatistics, PointColumns, TrackSegmentStatistics } from '../src/statistics';
import { realGPXDir } from './fixtures';
import { line, point, type PointOptions } from './points';

const exact = (value: number) => (Object.is(value, -0) ? '-0' : String(value));
const instant = (date: Date | undefined) => (date === undefined ? '-' : exact(date.getTime()));

function globalLines(global: GPXGlobalStatistics): string[] {
    const { distance, time, speed, elevation, bounds } = global;
    const lines = [
        `length ${global.length}`,
        `distance moving ${exact(distance.moving)} total ${exact(distance.total)}`,
        `time start ${instant(time.start)} end ${instant(time.end)} moving ${exact(time.moving)} total ${exact(time.total)}`,
        `speed moving ${exact(speed.moving)} total ${exact(speed.total)}`,
        `elevation gain ${exact(elevation.gain)} loss ${exact(elevation.loss)}`,
        `bounds ${[bounds.southWest.lat, bounds.southWest.lon, bounds.northEast.lat, bounds.northEast.lon].map(exact).join(' ')}`,
    ];
    for (const key of ['atemp', 'hr', 'cad', 'power'] as const) {
        lines.push(`${key} avg ${exact(global[key].avg)} count ${global[key].count}`);
    }
    for (const key of Object.keys(global.extensions).sort()) {
        for (const value of Object.keys(global.extensions[key]).sort()) {
            lines.push(`extension ${key}=${value} ${exact(global.extensions[key][value])}`);
        }
    }
    return lines;
}

const COLUMNS = [
    'distanceMoving',
    'distanceTotal',
    'timeMoving',
    'timeTotal',
    'speed',
    'gain',
    'loss',
    'slopeAt',
    'slopeSegment',
    'slopeLength',
] as const satisfies readonly (keyof PointColumns)[];

/**
 * Every value of a short column; a digest of a long one: its bytes, with unknown values (NaN, whose bits
 * may differ) as 0 and marked apart.
 */
function columnLine(name: string, values: Float64Array): string {
    if (values.length <= 12) return `${name} ${Array.from(values, exact).join(' ')}`;
    const known = Float64Array.from(values, (value) => (Number.isNaN(value) ? 0 : value));
    const unknown = Uint8Array.from(values, (value) => (Number.isNaN(value) ? 1 : 0));
    const digest = createHash('sha256').update(new Uint8Array(known.buffer)).update(unknown).digest('hex');
    return `${name} sha256 ${digest}`;
}

function segmentText(statistics: TrackSegmentStatistics<TrackPoint>): string {
    const columns = statistics.local.columns;
    return [...globalLines(statistics.global), ...COLUMNS.map((name) => columnLine(name, columns[name]))].join('\n');
}

function fileText(file: GPXFile): string {
    const group = file.getStatistics();
    const segments = group.statistics.map((s, k) => `segment ${k}\n${segmentText(s)}`);
    return [...segments, `file\n${globalLines(group.global).join('\n')}`].join('\n\n') + '\n';
}

const golden = (name: string) => `golden/statistics/${name}.txt`;

describe('statistics recorded to the last bit', () => {
    const names = readdirSync(realGPXDir)
        .filter((name) => name.endsWith('.gpx'))
        .sort();

    it.each(names)('real file %s', async (name) => {
        await expect(fileText(parseGPX(readFileSync(join(realGPXDir, name), 'utf8')))).toMatchFileSnapshot(
            golden(`real/${name}`),
        );
    });

    it(
        'the generated 100,000-point track, and its reverse as the editor measures it again',
        // A hang guard: beside the other files' tests on a loaded machine this takes over a minute.
        { timeout: 180_000 },
        async () => {
            const file = parseGPX(generateTrack());
            await expect(fileText(file)).toMatchFileSnapshot(golden('generated-track'));
            file.reverseTrackSegment(0, 0);
            await expect(segmentText(file.trk[0].trkseg[0].getStatistics()) + '\n').toMatchFileSnapshot(
                golden('generated-track-reversed'),
            );
        },
    );

    const kms = (n: number, step: number) => Array.from({ length: n }, (_, k) => k * step);
    const edgeCases: [string, TrackPoint[]][] = [
        ['no points', []],
        ['one point with every value', [point(46, 14, { ele: 300, t: 0, hr: 120, cad: 80, atemp: 20, power: 150 })]],
        ['one bare point', [point(46, 14)]],
        ['no elevation', line(kms(6, 0.01), (k) => ({ t: k * 5 }))],
        ['no time', line(kms(6, 0.03), (k) => ({ ele: 100 + 7 * k }))],
        ['two points at the same place and time', line([0, 0], () => ({ ele: 10, t: 0 }))],
        ['equal times', line(kms(8, 0.02), (k) => ({ t: 10 * Math.floor(k / 3), ele: 200 - k }))],
        [
            'a pause',
            line([0, 0.05, 0.1, 0.1, 0.1, 0.1, 0.15, 0.2], (k) => ({ t: [0, 10, 20, 320, 620, 920, 930, 940][k] })),
        ],
        [
            'unknown values: NaN and infinite elevations, an invalid time, a NaN heart rate',
            line(kms(7, 0.04), (k) => ({
                ele: [100, NaN, 120, Infinity, -Infinity, 130, 125][k],
                t: k === 3 ? NaN : k * 15,
                hr: k === 2 ? NaN : 130,
            })),
        ],
        ['times going back', line(kms(6, 0.05), (k) => ({ t: [0, 20, 10, 30, 25, 40][k], ele: 50 + k }))],
        [
            'a position that is not a number',
            [...line(kms(3, 0.02), (k) => ({ t: k, ele: k })), point(NaN, 0, { t: 3, ele: 3 }), ...line([0.1, 0.12])],
        ],
        [
            'the first and last elevations unknown',
            line(kms(9, 0.03), (k) => ({ ele: k === 0 || k === 8 ? undefined : 40 * (k % 3) })),
        ],
        [
            'sensor zeros and way tags',
            line(kms(5, 0.1), (k) => ({
                hr: k % 2 ? 0 : 140,
                power: k,
                atemp: 0,
                tags:
                    k % 2 ? { surface: 'gravel' } : ({ surface: 'asphalt', highway: 'path' } as Record<string, string>),
            })),
        ],
        [
            'a dense climb, points 1 m apart',
            line(kms(400, 0.001), (k) => ({ ele: 500 + k * 0.3 + Math.sin(k) * 2, t: k })),
        ],
        ['a steep zigzag between key points', line(kms(60, 0.02), (k) => ({ ele: (k % 10) * 25, t: k * 4 }))],
    ];

    it('edge cases', async () => {
        const text = edgeCases.map(([name, points]) => `# ${name}\n${segmentText(new TrackSegmentStatistics(points))}`);
        await expect(text.join('\n\n') + '\n').toMatchFileSnapshot(golden('edge-cases'));
    });

    /** A deterministic generator (mulberry32), so the random tracks are the same on every run. */
    function random(seed: number): () => number {
        return () => {
            seed = (seed + 0x6d2b79f5) | 0;
            let t = Math.imul(seed ^ (seed >>> 15), 1 | seed);
            t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
            return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
        };
    }

    /** Steps of 0 to 40 m, sometimes a jump; times that stand, pause, go back or are missing; gaps in every value. */
    function randomTrack(seed: number, length: number): TrackPoint[] {
        const next = random(seed);
        const points: TrackPoint[] = [];
        let lat = 46 + next();
        let lon = 14 + next();
        let t = 0;
        let ele = 500 + 1000 * next();
        for (let k = 0; k < length; k++) {
            const jump = next() < 0.01 ? 0.1 : 0.0004;
            if (next() > 0.1) {
                lat += (next() - 0.5) * jump;
                lon += (next() - 0.5) * jump;
            }
            const r = next();
            t += r < 0.05 ? 0 : r < 0.07 ? -3 : r < 0.09 ? 600 : 1 + Math.floor(5 * next());
            ele += (next() - 0.5) * (next() < 0.05 ? 80 : 6);
            const options: PointOptions = {
                t: next() < 0.03 ? undefined : t,
                ele: next() < 0.05 ? undefined : Math.round(ele * 10) / 10,
                hr: next() < 0.1 ? 0 : 100 + Math.floor(60 * next()),
                cad: next() < 0.2 ? undefined : Math.floor(100 * next()),
                atemp: next() < 0.5 ? undefined : Math.round(20 * next() - 5),
            };
            if (next() < 0.3) options.tags = { surface: next() < 0.5 ? 'gravel' : 'asphalt' };
            points.push(point(lat, lon, options));
        }
        return points;
    }

    it('random tracks', async () => {
        const text = Array.from({ length: 24 }, (_, seed) => {
            const points = randomTrack(seed + 1, 50 + seed * 40);
            return `# seed ${seed + 1}\n${segmentText(new TrackSegmentStatistics(points))}`;
        });
        await expect(text.join('\n\n') + '\n').toMatchFileSnapshot(golden('random-tracks'));
    });
});
