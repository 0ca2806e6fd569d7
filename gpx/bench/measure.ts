// Measures the statistics of the generated 100,000-point track, of its reverse (what an edit measures again)
// and of the largest real fixture, each run in turn with reading the same file: the reference that meets the
// same load of a shared machine.
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { performance } from 'node:perf_hooks';
import { fileURLToPath } from 'node:url';
import { parseGPX } from '../src';
import { generateTrack, POINTS } from './generated-track';

const RUNS = Number(process.env.BENCH_RUNS ?? 9);

function median(values: number[]): number {
    const sorted = [...values].sort((a, b) => a - b);
    return sorted[Math.floor(sorted.length / 2)];
}

/** Wall times of `RUNS` runs of each, after one warm-up run each; the runs take turns, so all meet the same load. */
function timesInTurn(runs: (() => unknown)[]): number[][] {
    for (const run of runs) run();
    const times = runs.map((): number[] => []);
    for (let i = 0; i < RUNS; i++) {
        runs.forEach((run, k) => {
            const begin = performance.now();
            run();
            times[k].push(performance.now() - begin);
        });
    }
    return times;
}

const ms = (value: number) => `${value.toFixed(1).padStart(8)} ms`;

function measure(label: string, text: string): void {
    const file = parseGPX(text);
    const reversed = parseGPX(text);
    reversed.reverse();
    const points = reversed.trk.flatMap((track) => track.trkseg);
    const [read, statistics, reverse] = timesInTurn([
        () => parseGPX(text),
        () => file.getStatistics(),
        () => points.map((segment) => segment.getStatistics()),
    ]);
    // Each run's ratio is taken against the reading right before it: the load of a shared machine drifts.
    const ratio = median(statistics.map((time, i) => time / read[i]));
    console.log(`\n${label}: ${file.getNumberOfTrackPoints()} points (median of ${RUNS} runs)`);
    console.log(`| step | time |`);
    console.log(`|---|---|`);
    console.log(`| measure the file (getStatistics) | ${ms(median(statistics))} |`);
    console.log(`| measure its points reversed, as after a reverse | ${ms(median(reverse))} |`);
    console.log(`| read the file (parseGPX), in turn with the above | ${ms(median(read))} |`);
    console.log(`| ratio measure / read, median of the runs | ${ratio.toFixed(3).padStart(11)} |`);
}

function largestRealFixture(): string {
    const dir = fileURLToPath(new URL('../../fixtures/gpx-real', import.meta.url));
    const paths = readdirSync(dir)
        .filter((name) => name.endsWith('.gpx'))
        .map((name) => join(dir, name));
    return paths.reduce((largest, path) => (statSync(path).size > statSync(largest).size ? path : largest));
}

measure('generated track', generateTrack(POINTS));
const real = largestRealFixture();
measure(`largest real fixture (${real.split('/').at(-1)})`, readFileSync(real, 'utf-8'));
