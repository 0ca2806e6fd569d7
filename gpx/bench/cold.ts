// The library cold, as a converter uses it: each run a fresh process that reads, measures and writes the
// generated ride, in turn with gpsbabel's read and write of the same file. `BENCH_POINTS` gives the sizes
// (comma-separated, default 100,000).
import { spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { buildSync } from 'esbuild';
import { generateTrack, POINTS } from './generated-track';
import { benchRuns, median, timesInTurn } from './runs';

const RUNS = benchRuns(5);
const SIZES = (process.env.BENCH_POINTS ?? String(POINTS)).split(',').map(Number);

/** A command run to its end; throws with its last error line when it fails. */
function run(command: string, args: string[]): () => void {
    return () => {
        const result = spawnSync(command, args, { encoding: 'utf-8' });
        if (result.error) throw result.error;
        if (result.status !== 0) throw new Error(`${command}: ${result.stderr.trim().split('\n').at(-1)}`);
    };
}

const dir = mkdtempSync(join(tmpdir(), 'gpx-bench-cold-'));
try {
    const converter = join(dir, 'convert.mjs');
    buildSync({
        entryPoints: [fileURLToPath(new URL('convert.ts', import.meta.url))],
        bundle: true,
        platform: 'node',
        format: 'esm',
        outfile: converter,
    });
    console.log(`Fresh process each run, median of ${RUNS} runs in turn (after one warm-up run each)`);
    console.log('| points | MB | library read + measure + write | gpsbabel read + write | ratio |');
    console.log('|---|---|---|---|---|');
    for (const points of SIZES) {
        const input = join(dir, `ride-${points}.gpx`);
        writeFileSync(input, generateTrack(points));
        const ours = run(process.execPath, [converter, input, join(dir, 'ours.gpx')]);
        const reference = run('gpsbabel', ['-i', 'gpx', '-f', input, '-o', 'gpx', '-F', join(dir, 'theirs.gpx')]);
        const [times, references] = timesInTurn([ours, reference], RUNS);
        // Each run is set against gpsbabel's run right after it: the load of a shared machine drifts.
        const ratio = median(times.map((time, i) => time / references[i]));
        const megabytes = (statSync(input).size / 1024 / 1024).toFixed(1);
        const ms = (values: number[]) => `${median(values).toFixed(0)} ms`;
        console.log(`| ${points} | ${megabytes} | ${ms(times)} | ${ms(references)} | ${ratio.toFixed(2)} |`);
    }
} finally {
    rmSync(dir, { recursive: true, force: true });
}
