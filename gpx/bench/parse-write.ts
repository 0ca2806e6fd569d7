// Reads, measures and writes the generated 100,000-point track and the largest real fixture, each beside
// gpsbabel's read and write of the same file, run in turn with ours, and the tree-building parse this reader
// replaced.
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { buildGPX, parseGPX } from '../src';
import { forgivingParser } from '../test/forgiving-parser';
import { generateTrack, POINTS } from './generated-track';
import { benchRuns, largestRealFixture, median, timesInTurn } from './runs';

const RUNS = benchRuns(5);

/** Median wall time of `RUNS` runs, after one warm-up run. */
function time(run: () => unknown): number {
    return median(timesInTurn([run], RUNS)[0]);
}

/** gpsbabel's read and write of the file, or why it cannot run. */
function gpsbabel(input: string, output: string): (() => unknown) | string {
    const run = () =>
        spawnSync('gpsbabel', ['-i', 'gpx', '-f', input, '-o', 'gpx', '-F', output], { encoding: 'utf-8' });
    const probe = run();
    if (probe.error) return `not run: ${probe.error.message}`;
    if (probe.status !== 0) return `failed: ${probe.stderr.trim().split('\n').at(-1)}`;
    return run;
}

const ms = (value: number) => `${value.toFixed(1).padStart(8)} ms`;

function measure(label: string, path: string): void {
    const dir = mkdtempSync(join(tmpdir(), 'gpx-bench-'));
    try {
        const text = readFileSync(path, 'utf-8');
        const file = parseGPX(text);
        const read = time(() => parseGPX(text));
        const statistics = time(() => file.getStatistics());
        const write = time(() => buildGPX(file));
        const whole = () => {
            const document = parseGPX(text);
            document.getStatistics();
            return buildGPX(document);
        };
        const tree = time(() => forgivingParser.parse(text));
        const reference = gpsbabel(path, join(dir, 'gpsbabel.gpx'));
        const [totals, references] = timesInTurn(typeof reference === 'string' ? [whole] : [whole, reference], RUNS);
        const megabytes = (statSync(path).size / 1024 / 1024).toFixed(1);
        console.log(`\n${label}: ${file.getNumberOfTrackPoints()} points, ${megabytes} MB (median of ${RUNS} runs)`);
        console.log(`| step | time |`);
        console.log(`|---|---|`);
        console.log(`| read (parseGPX) | ${ms(read)} |`);
        console.log(`| measure (statistics) | ${ms(statistics)} |`);
        console.log(`| write (buildGPX) | ${ms(write)} |`);
        console.log(`| read + measure + write | ${ms(median(totals))} |`);
        console.log(`| fast-xml-parser tree alone, for comparison | ${ms(tree)} |`);
        if (typeof reference === 'string') {
            console.log(`| gpsbabel read + write | ${reference} |`);
            return;
        }
        // Each run's ratio is taken against gpsbabel's run right after it: the load of a shared machine drifts.
        const ratio = median(totals.map((total, i) => total / references[i]));
        console.log(`| gpsbabel read + write, in turn with read + measure + write | ${ms(median(references))} |`);
        console.log(
            `| ratio (read + measure + write) / gpsbabel, median of the runs | ${ratio.toFixed(2).padStart(11)} |`,
        );
    } finally {
        rmSync(dir, { recursive: true, force: true });
    }
}

const generatedDir = mkdtempSync(join(tmpdir(), 'gpx-bench-track-'));
try {
    const generated = join(generatedDir, 'generated-track.gpx');
    writeFileSync(generated, generateTrack(POINTS));
    measure('generated track', generated);
    const real = largestRealFixture();
    measure(`largest real fixture (${real.split('/').at(-1)})`, real);
} finally {
    rmSync(generatedDir, { recursive: true, force: true });
}
