// What the benchmarks share: timing runs in turn, and the file they measure beside the generated track.
import { readdirSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { performance } from 'node:perf_hooks';
import { fileURLToPath } from 'node:url';

/** How many timed runs: `BENCH_RUNS`, else the benchmark's own number. */
export function benchRuns(fallback: number): number {
    return Number(process.env.BENCH_RUNS ?? fallback);
}

export function median(values: number[]): number {
    const sorted = [...values].sort((a, b) => a - b);
    return sorted[Math.floor(sorted.length / 2)];
}

/** Wall times of `count` runs of each, after one warm-up run each; the runs take turns, so all meet the same load. */
export function timesInTurn(runs: (() => unknown)[], count: number): number[][] {
    for (const run of runs) run();
    const times = runs.map((): number[] => []);
    for (let i = 0; i < count; i++) {
        runs.forEach((run, k) => {
            const begin = performance.now();
            run();
            times[k].push(performance.now() - begin);
        });
    }
    return times;
}

export function largestRealFixture(): string {
    const dir = fileURLToPath(new URL('../../fixtures/gpx-real', import.meta.url));
    const paths = readdirSync(dir)
        .filter((name) => name.endsWith('.gpx'))
        .map((name) => join(dir, name));
    return paths.reduce((largest, path) => (statSync(path).size > statSync(largest).size ? path : largest));
}
