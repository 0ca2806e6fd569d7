import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import {
    buildGPX,
    GPXStatisticsGroup,
    parseGPX,
    reversalOf,
    TrackSegment,
    TrackSegmentStatistics,
    type GPXFile,
    type TrackPoint,
} from 'gpx';
import { describe, expect, it } from 'vitest';
import { createHatchPattern, getSlopeColor, highwayFill, surfaceColor } from './colors';
import { generateTrack } from '../../../gpx/bench/generated-track';
import { fixturesDir, realGPXDir } from '../../../gpx/test/fixtures';
import { buildSeries, pointNear, PROFILE_COLUMNS, type ProfileUnits } from './series';
import { givenPointValues } from '../../store/files/measured-segments';
import { readInWorker } from '../../store/test/read-in-worker';
import { toUserDistance, toUserElevation } from '../../shell/units';
import { axisTick, tickDecimals } from './ticks';
import { shownChips } from './statistics-chips';

const metric: ProfileUnits = { distance: 'metric', velocity: 'speed', temperature: 'celsius' };

function statisticsOf(points: string): GPXStatisticsGroup<TrackPoint> {
    const file = parseGPX(
        `<?xml version="1.0"?><gpx version="1.1" creator="t" xmlns="http://www.topografix.com/GPX/1/1"
        xmlns:gpxtpx="http://www.garmin.com/xmlschemas/TrackPointExtension/v1"
        xmlns:gpxpx="http://www.garmin.com/xmlschemas/PowerExtension/v1"><trk><trkseg>${points}</trkseg></trk></gpx>`,
    );
    const group = new GPXStatisticsGroup<TrackPoint>();
    group.add(file!.trk[0].trkseg[0].getStatistics());
    return group;
}

const point = (lat: number, inner = '') => `<trkpt lat="${lat}" lon="10">${inner}</trkpt>`;

describe('profile series', () => {
    it('draws a gap where the elevation is unknown, never 0 m', () => {
        const series = buildSeries(
            statisticsOf(point(45, '<ele>500</ele>') + point(45.01) + point(45.02, '<ele>520</ele>')),
            metric,
        );
        expect(series.elevation.map((p) => p.y)).toEqual([500, null, 520]);
    });

    it('keeps x strictly increasing when points repeat', () => {
        const series = buildSeries(
            statisticsOf(point(45, '<ele>1</ele>') + point(45, '<ele>2</ele>') + point(45.01, '<ele>3</ele>')),
            metric,
        );
        const xs = series.elevation.map((p) => p.x);
        expect(xs).toHaveLength(2);
        expect(xs[1]).toBeGreaterThan(xs[0]);
        expect(series.elevation.map((p) => p.index)).toEqual([0, 2]);
    });

    it.each([
        ['the copy with an elevation first', '<ele>7</ele>', '', 0],
        ['the copy without an elevation first', '', '<ele>7</ele>', 1],
    ])('keeps the elevation of a position written twice: %s', (_name, first, second, kept) => {
        const series = buildSeries(
            statisticsOf(point(45, first) + point(45, second) + point(45.01) + point(45.01, '<ele>9</ele>')),
            metric,
        );
        expect(series.elevation.map((p) => [p.index, p.y])).toEqual([
            [kept, 7],
            [3, 9],
        ]);
        expect(Array.from(series.positions.index)).toEqual([kept, 3]);
    });

    describe('a sports-tracking export writing each position twice, one copy without elevation', () => {
        const text = readFileSync(resolve(fixturesDir, 'gpx-exports/doubled-positions.gpx'), 'utf8');
        const withElevation = parseGPX(text)!
            .getTrackPoints()
            .filter((p) => p.ele !== undefined)
            .map((p) => p.ele);
        const reversed = () => {
            const file = parseGPX(text)!;
            file.reverse();
            return file;
        };
        const measured = (file: GPXFile) => {
            const statistics = new GPXStatisticsGroup<TrackPoint>();
            statistics.add(file.getStatistics());
            return { statistics, series: buildSeries(statistics, metric) };
        };
        const forward = measured(parseGPX(text)!).statistics.global;

        it.each([
            ['as read', () => parseGPX(text)!, withElevation],
            ['reversed', reversed, [...withElevation].reverse()],
            ['reversed, exported and read again', () => parseGPX(buildGPX(reversed()))!, [...withElevation].reverse()],
        ])('draws every elevation of the file %s, and its climbs agree', (name, file, elevations) => {
            const { statistics, series } = measured(file());
            expect(series.elevation.map((p) => p.y)).toEqual(elevations);
            expect(series.elevation.every((p) => p.point.ele === p.y)).toBe(true);
            const { gain, loss } = statistics.global.elevation;
            const turned = name === 'as read' ? { gain, loss } : { gain: loss, loss: gain };
            expect(turned.gain).toBeCloseTo(forward.elevation.gain, 6);
            expect(turned.loss).toBeCloseTo(forward.elevation.loss, 6);
            expect(statistics.global.distance.total).toBeCloseTo(forward.distance.total, 9);
        });
    });

    it('builds every sensor series, converted to the user units, and no speed without times', () => {
        const sensors =
            '<extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>20</gpxtpx:atemp><gpxtpx:hr>130</gpxtpx:hr>' +
            '<gpxtpx:cad>85</gpxtpx:cad></gpxtpx:TrackPointExtension><gpxpx:PowerExtension><gpxpx:PowerInWatts>210</gpxpx:PowerInWatts></gpxpx:PowerExtension></extensions>';
        const timed = (lat: number, s: number) =>
            point(lat, `<ele>100</ele><time>2024-01-01T00:00:${String(s).padStart(2, '0')}Z</time>${sensors}`);
        const series = buildSeries(statisticsOf(timed(45, 0) + timed(45.001, 30)), {
            distance: 'imperial',
            velocity: 'speed',
            temperature: 'fahrenheit',
        });
        expect(series.elevation[0].y).toBeCloseTo(328.084);
        expect(series.extra.hr.map((p) => p.y)).toEqual([130, 130]);
        expect(series.extra.cad[0].y).toBe(85);
        expect(series.extra.power[0].y).toBe(210);
        expect(series.extra.atemp[0].y).toBe(68);
        expect(series.extra.speed.length).toBe(2);
        expect(series.length).toBeCloseTo(0.111195 * 0.621371, 4);

        const untimed = buildSeries(statisticsOf(point(45, '<ele>1</ele>') + point(45.01, '<ele>1</ele>')), metric);
        expect(untimed.extra.speed).toEqual([]);
        expect(untimed.extra.hr).toEqual([]);
    });

    it('cuts a long selection down to the columns the chart can show, keeping ends, extremes and gaps', () => {
        const n = 9_000;
        const points: string[] = [];
        for (let k = 0; k < n; k++) {
            const ele =
                k === 4_321
                    ? '<ele>900</ele>'
                    : k === 6_000
                      ? '<ele>-50</ele>'
                      : k === 8_000
                        ? ''
                        : `<ele>${100 + (k % 7)}</ele>`;
            const hr = `<extensions><gpxtpx:TrackPointExtension><gpxtpx:hr>${k === 777 ? 199 : 120}</gpxtpx:hr></gpxtpx:TrackPointExtension></extensions>`;
            points.push(point(45 + k * 0.0001, ele + hr));
        }
        const statistics = statisticsOf(points.join(''));
        const series = buildSeries(statistics, metric);
        const { elevation, extra } = series;
        expect(elevation.length).toBeLessThanOrEqual(4 * PROFILE_COLUMNS + 1);
        expect(elevation.length).toBeGreaterThan(PROFILE_COLUMNS);
        expect(elevation[0].index).toBe(0);
        expect(elevation.at(-1)!.index).toBe(n - 1);
        const at = (index: number) => elevation.find((p) => p.index === index);
        expect(at(4_321)?.y).toBe(900);
        expect(at(6_000)?.y).toBe(-50);
        expect(at(8_000)?.y).toBeNull();
        expect(at(4_321)?.slope).toEqual(statistics.getTrackPoint(4_321)!.slope);
        expect(extra.hr.find((p) => p.index === 777)?.y).toBe(199);
        expect(extra.hr.length).toBeLessThanOrEqual(4 * PROFILE_COLUMNS + 1);
        for (const list of [elevation, extra.hr])
            expect(list.every((p, k) => k === 0 || p.x > list[k - 1].x)).toBe(true);
    });

    it('finds every point of a long selection exactly, though fewer are drawn, in imperial units and after a pace change', () => {
        const n = 9_000;
        const timed = (k: number) =>
            point(
                45 + k * 0.0001,
                `<ele>${100 + (k % 13)}</ele><time>${new Date(Date.UTC(2024, 0, 1) + k * 4000).toISOString()}</time>`,
            );
        const statistics = statisticsOf(Array.from({ length: n }, (_, k) => timed(k)).join(''));
        for (const units of [metric, { ...metric, distance: 'imperial' as const, velocity: 'pace' as const }]) {
            const series = buildSeries(statistics, units);
            expect(series.elevation.length).toBeLessThan(n);
            expect(series.positions.index.length).toBe(n);
            const xOf = (index: number) =>
                toUserDistance(statistics.getTrackPoint(index)!.distance.total, units.distance);
            const drawn = new Set(series.elevation.map((p) => p.index));
            const hidden = [1, 2, 4_999, 5_001, 8_997].filter((index) => !drawn.has(index));
            expect(hidden.length).toBeGreaterThan(2);
            for (const index of [0, ...hidden, n - 1]) expect(pointNear(series.positions, xOf(index))).toBe(index);
            // Between two points, the nearer one; before the first and past the last, the ends.
            const [a, b] = [xOf(3_000), xOf(3_001)];
            expect(pointNear(series.positions, a + (b - a) * 0.4)).toBe(3_000);
            expect(pointNear(series.positions, a + (b - a) * 0.6)).toBe(3_001);
            expect(pointNear(series.positions, -1)).toBe(0);
            expect(pointNear(series.positions, series.length + 1)).toBe(n - 1);
        }
        expect(pointNear({ x: new Float64Array(0), index: new Int32Array(0) }, 1)).toBeUndefined();
    });

    it('gives the same series when a selection is drawn again, its points read once', () => {
        const statistics = statisticsOf(
            Array.from({ length: 9_000 }, (_, k) => point(45 + k * 0.0001, `<ele>${k % 97}</ele>`)).join(''),
        );
        const first = buildSeries(statistics, metric);
        const again = buildSeries(statistics, { ...metric, distance: 'imperial' });
        expect(again.elevation.map((p) => p.index)).toEqual(first.elevation.map((p) => p.index));
        expect(again.elevation.map((p) => p.y)).toEqual(first.elevation.map((p) => toUserElevation(p.y!, 'imperial')));
    });

    it.each([
        ['the largest real fixture', () => readFileSync(resolve(realGPXDir, 'korita-zbevnica.gpx'), 'utf8')],
        ['a generated ride with heart rate and cadence', () => generateTrack(20_000)],
    ])('gives a reversed segment the series its own points give, read from the original’s: %s', (_name, text) => {
        const group = (points: readonly TrackPoint[]) => {
            const statistics = new GPXStatisticsGroup<TrackPoint>();
            statistics.add(new TrackSegmentStatistics(points));
            return statistics;
        };
        for (const segment of parseGPX(text()).trk.flatMap((track) => track.trkseg)) {
            segment.trkpt.forEach((point) => Object.freeze(point));
            const original = Object.freeze([...segment.trkpt]);
            segment.trkpt = original as TrackPoint[];
            buildSeries(group(original), metric);
            segment._reverse();
            const reversed = segment.trkpt;
            expect(reversalOf(reversed)?.of).toBe(original);
            // A copy of the list carries no reversal: its series is read from its points.
            expect(buildSeries(group(reversed), metric)).toEqual(
                buildSeries(group(Object.freeze([...reversed])), metric),
            );
            // Reversed once more: the original's values are read in their own order again.
            segment._reverse();
            const again = segment.trkpt;
            expect(reversalOf(again)?.of).toBe(reversed);
            expect(buildSeries(group(again), metric)).toEqual(buildSeries(group(Object.freeze([...again])), metric));
        }
    });

    it.each([
        ['the largest real fixture', () => readFileSync(resolve(realGPXDir, 'korita-zbevnica.gpx'), 'utf8')],
        ['a generated ride with heart rate and cadence', () => generateTrack(20_000)],
    ])(
        'gives a file read in the worker the series its own points give, its values taken from there: %s',
        async (_name, text) => {
            const file = await readInWorker(text());
            const group = (points: readonly TrackPoint[]) => {
                const statistics = new GPXStatisticsGroup<TrackPoint>();
                statistics.add(new TrackSegmentStatistics(points));
                return statistics;
            };
            for (const { trkpt: points } of file.trk.flatMap((track) => track.trkseg)) {
                expect(givenPointValues(points)?.elevation).toHaveLength(points.length);
                expect(buildSeries(group(points), metric)).toEqual(
                    buildSeries(group(Object.freeze([...points])), metric),
                );
            }
        },
    );

    describe('a selection of several segments, cut down', () => {
        const segments = () => {
            const [ride] = parseGPX(generateTrack(12_000)).trk[0].trkseg;
            const points = ride.trkpt;
            points.forEach((point) => Object.freeze(point));
            return { a: Object.freeze(points.slice(0, 5_000)), b: points.slice(6_000) };
        };
        const group = (...lists: (readonly TrackPoint[])[]) => {
            const statistics = new GPXStatisticsGroup<TrackPoint>();
            for (const list of lists) statistics.add(new TrackSegmentStatistics(list));
            return statistics;
        };
        const reversedOf = (list: TrackPoint[]) => {
            const segment = new TrackSegment();
            segment.trkpt = Object.freeze([...list]) as TrackPoint[];
            buildSeries(group(segment.trkpt), metric);
            segment._reverse();
            expect(reversalOf(segment.trkpt)).toBeDefined();
            return segment.trkpt;
        };

        it.each([
            ['two segments', (a: readonly TrackPoint[], b: TrackPoint[]) => [a, Object.freeze(b)]],
            ['an empty segment between', (a: readonly TrackPoint[], b: TrackPoint[]) => [a, [], Object.freeze(b)]],
            ['an empty segment first', (a: readonly TrackPoint[], b: TrackPoint[]) => [[], a, Object.freeze(b)]],
            ['the second one reversed', (a: readonly TrackPoint[], b: TrackPoint[]) => [a, reversedOf(b)]],
            ['the first one reversed', (a: readonly TrackPoint[], b: TrackPoint[]) => [reversedOf([...a]), [], b]],
        ])('gives every record and position of its own point: %s', (_name, lists) => {
            const { a, b } = segments();
            const selected = lists(a, b);
            for (const units of [metric, { ...metric, distance: 'imperial' as const }]) {
                const statistics = group(...selected);
                const series = buildSeries(statistics, units);
                // Another build first: the positions, placed when read, are the selection's own.
                buildSeries(group(a), units);
                const at = (index: number) => statistics.getTrackPoint(index)!;
                const xOf = (index: number) => toUserDistance(at(index).distance.total, units.distance);
                // The first point of a following segment repeats the last distance before it and is left out.
                const total = statistics.global.length;
                const { x, index } = series.positions;
                expect(index.length).toBe(total - (selected.filter((list) => list.length > 0).length - 1));
                for (let k = 0; k < index.length; k++) {
                    expect(x[k]).toBe(xOf(index[k]));
                    if (k > 0) expect(x[k]).toBeGreaterThan(x[k - 1]);
                }
                expect(series.elevation.length).toBeLessThan(index.length);
                for (const record of series.elevation) {
                    const { trkpt, slope } = at(record.index);
                    expect(record.point).toBe(trkpt);
                    expect(record.slope).toEqual(slope);
                    expect(record.time).toBe(trkpt.time);
                    expect(record.x).toBe(xOf(record.index));
                    expect(record.y).toBe(toUserElevation(trkpt.ele!, units.distance));
                }
                for (const record of series.extra.hr) expect(record.y).toBe(at(record.index).trkpt.getHeartRate());
                // Read from copies of the points, which carry no reversal and no values read before.
                const copies = group(...selected.map((list) => Object.freeze([...list])));
                expect(buildSeries(copies, units)).toEqual(series);
            }
        });
    });

    it('takes nothing over from a longer selection built before it', () => {
        const hr =
            '<extensions><gpxtpx:TrackPointExtension><gpxtpx:hr>150</gpxtpx:hr></gpxtpx:TrackPointExtension></extensions>';
        const long = statisticsOf(
            Array.from({ length: 9_000 }, (_, k) => point(45 + k * 0.0001, `<ele>5</ele>${hr}`)).join(''),
        );
        buildSeries(long, metric);
        const short = buildSeries(
            statisticsOf(Array.from({ length: 8_500 }, (_, k) => point(40 + k * 0.00005)).join('')),
            metric,
        );
        expect(short.extra.hr).toEqual([]);
        expect(short.elevation.every((p) => p.y === null)).toBe(true);
    });

    it('gives the series built before to a selection of the very same segments, in the same units', () => {
        const statistics = statisticsOf(Array.from({ length: 50 }, (_, k) => point(45 + k * 0.001)).join(''));
        const again = new GPXStatisticsGroup<TrackPoint>();
        again.add(statistics.statistics[0]);
        const series = buildSeries(statistics, metric);
        expect(buildSeries(again, metric)).toBe(series);
        expect(buildSeries(again, { ...metric, distance: 'imperial' })).not.toBe(series);
        expect(buildSeries(statisticsOf(point(45) + point(46)), metric)).not.toBe(series);
    });

    it('labels distance ticks with one decimal and no trailing .0', () => {
        expect(axisTick(2, 'km')).toBe('2 km');
        expect(axisTick(2.25, 'mi')).toBe('2.3 mi');
    });

    // Ticks as Chart.js chooses them for a long, a short and a very short track, and a flat climb.
    it.each<[number[], number]>([
        [[0, 10, 20, 30], 0],
        [[0, 2.5, 5, 7.5], 1],
        [[0, 0.05, 0.1, 0.15, 0.2], 2],
        [[0, 0.005, 0.01, 0.015], 3],
        [[0, 0.1, 0.2, 0.30000000000000004, 0.4], 1],
        [[100, 100.2, 100.4, 100.6], 1],
        [[1234, 1234.02, 1234.04], 2],
        // The data's own end, not a round tick, closes the axis of a 111 m track.
        [[0, 0.020000000000000004, 0.04, 0.06, 0.08, 0.111195], 2],
        [[0, 0.02, 0.04, 0.06, 0.08, 0.0812], 3],
    ])('labels the ticks %j with %i decimals, each label distinct', (ticks, decimals) => {
        expect(tickDecimals(ticks)).toBe(decimals);
        const distances = ticks.map((tick) => axisTick(tick, 'km', tickDecimals(ticks)));
        const elevations = ticks.map((tick) => axisTick(tick, 'm', tickDecimals(ticks)));
        expect(new Set(distances).size).toBe(ticks.length);
        expect(new Set(elevations).size).toBe(ticks.length);
    });

    it("writes a short track's distance ticks as Chart.js gives them", () => {
        const ticks = [0, 0.01, 0.02, 0.03];
        expect(ticks.map((tick) => axisTick(tick, 'km', tickDecimals(ticks)))).toEqual([
            '0 km',
            '0.01 km',
            '0.02 km',
            '0.03 km',
        ]);
    });
});

describe('profile colours', () => {
    it.each([
        [0, 'hsl(60,70%,90%)'],
        [20, getSlopeColor(35)],
        [-20, getSlopeColor(-99)],
    ])('slope %s gives %s', (slope, color) => {
        expect(getSlopeColor(slope)).toBe(color);
    });

    it('turns climbs red and descents green', () => {
        const hue = (color: string) => Number(color.slice(4, color.indexOf(',')));
        expect(hue(getSlopeColor(15))).toBeLessThan(20);
        expect(hue(getSlopeColor(-15))).toBeGreaterThan(100);
    });

    it.each([
        ['asphalt', '#8c8c8c'],
        ['grass', '#61b55c'],
        ['lava', '#d1d1d1'],
        [undefined, '#d1d1d1'],
        ['toString', '#d1d1d1'],
    ])('surface %s is %s', (surface, color) => expect(surfaceColor(surface)).toBe(color));

    it('hatches a track with an alpine hiking scale in orange over green', () => {
        const strokes: string[] = [];
        let fill = '';
        const context = {
            set fillStyle(value: string) {
                fill = value;
            },
            set strokeStyle(value: string) {
                strokes.push(value);
            },
            lineWidth: 0,
            fillRect() {},
            beginPath() {},
            moveTo() {},
            lineTo() {},
            stroke() {},
            createPattern: () => ({ pattern: true }) as unknown as CanvasPattern,
        } as unknown as CanvasRenderingContext2D;
        const made = highwayFill({ highway: 'track', sac_scale: 'alpine_hiking' }, () => ({
            canvas: {} as never,
            context,
        }));
        expect(made).toEqual({ pattern: true });
        expect(fill).toBe('#a8e381');
        expect(strokes).toEqual(['#ff9233']);
        // Built once per combination.
        expect(highwayFill({ highway: 'track', sac_scale: 'alpine_hiking' }, () => undefined)).toBe(made);
        expect(highwayFill({ highway: 'track' })).toBe('#a8e381');
    });

    it('falls back to the plain colour without a drawing context', () => {
        expect(createHatchPattern('#123456', '#000000', undefined, 16, 4, () => undefined)).toBe('#123456');
    });
});

describe('statistics chips', () => {
    it.each([
        ['vertical', 200, 121, true, false],
        ['vertical', 200, 151, true, true],
        ['horizontal', 451, 40, true, false],
        ['horizontal', 621, 40, true, true],
        ['horizontal', 450, 40, false, false],
    ] as const)('%s %ix%i: speed %s, time %s', (orientation, width, height, speed, time) => {
        expect(shownChips(orientation, width, height)).toEqual({ speed, time });
    });
});
