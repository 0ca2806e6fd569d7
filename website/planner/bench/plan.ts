// Times the planning tools on two generated 100,000-point rides: route samples and travel times, the stage
// plan in every mode, and the whole comparison (rows, overlap matrix, profile chart). Beside them, as a
// reference measured in the same run: the statistics the editor computes for every loaded or edited file.
import { performance } from 'node:perf_hooks';
import { GPXStatisticsGroup, ListFileItem, parseGPX, type TrackPoint } from 'gpx';
import { generateTrack } from '../../../gpx/bench/generated-track';
import { GPXStatisticsTree } from '../../store/files/statistics-tree';
import { computeTravelTimes, getRouteSamples, type RouteSample } from '../../tools/travel/travel-time';
import { maxWindowSlope, routeOverlapMatrix } from '../compare/figures';
import { profileChartSvg } from '../compare/profile-chart';
import { splitStages } from '../stages/split-stages';
import { stageClimbs } from '../stages/stage-plan';

const POINTS = Number(process.env.BENCH_POINTS ?? 100_000);
const RUNS = 5;

/** Median time of a few runs, in ms, and the last result. */
function time<T>(run: () => T): { ms: number; result: T } {
    const times: number[] = [];
    let result!: T;
    for (let i = 0; i < RUNS; i++) {
        const begin = performance.now();
        result = run();
        times.push(performance.now() - begin);
    }
    times.sort((a, b) => a - b);
    return { ms: times[RUNS >> 1], result };
}

function report(label: string, ms: number, reference: number): void {
    console.log(
        `${label.padEnd(48)} ${ms.toFixed(1).padStart(8)} ms  ${(ms / reference).toFixed(2).padStart(6)} × reference`,
    );
}

const text = generateTrack(POINTS);
const fileA = parseGPX(text);
// The second ride follows the first for half its length, then keeps 300 m further east (the ride circles,
// so that half still crosses the first ride in places).
const fileB = parseGPX(text);
fileB.trk[0].trkseg[0].trkpt.forEach((point, i) => {
    if (i >= POINTS / 2) point.attributes.lon += 0.004;
});

const reference = time(() => new GPXStatisticsTree(fileA)).ms;
const statisticsOf = (file: typeof fileA) =>
    new GPXStatisticsTree(file).getStatisticsFor(new ListFileItem('gpx-0')) as GPXStatisticsGroup<TrackPoint>;
const statistics = statisticsOf(fileA);
const statisticsB = statisticsOf(fileB);

console.log(`Planning tools on two generated rides of ${POINTS.toLocaleString('en')} points (median of ${RUNS} runs)`);
report('reference: statistics of one ride', reference, reference);

const samples = time(() => getRouteSamples(statistics));
report('route samples', samples.ms, reference);
const travel = time(() => computeTravelTimes(samples.result, 'bike', 20, 10));
report('travel times', travel.ms, reference);
for (const [mode, value] of [
    ['days', 3],
    ['days', 1e9],
    ['km', 80],
    ['hours', 6],
] as const) {
    const plan = time(() => {
        const stages = splitStages(travel.result, mode, value, []);
        return { stages, climbs: stageClimbs(statistics, travel.result, stages) };
    });
    report(`stage plan, ${mode} ${value} (${plan.result.stages.length} stages, with climbs)`, plan.ms, reference);
}

const samplesB = getRouteSamples(statisticsB);
const rows: { color: string; points: RouteSample[] }[] = [
    { color: '#e8590c', points: samples.result },
    { color: '#0d9488', points: samplesB },
];
const figures = time(() =>
    rows.map((row) => [maxWindowSlope(row.points), computeTravelTimes(row.points, 'bike', 20, 10)]),
);
report('comparison figures of both rides (slope, time)', figures.ms, reference);
const overlap = time(() => routeOverlapMatrix(rows));
report('overlap matrix', overlap.ms, reference);
const chart = time(() => profileChartSvg(rows, 900, 240));
report('profile chart', chart.ms, reference);
console.log(
    `overlap: ${overlap.result.map((row) => row.map((share) => `${Math.round(share * 100)} %`).join(' ')).join(' | ')}`,
);
