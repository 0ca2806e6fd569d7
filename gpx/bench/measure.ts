// Reads, measures and writes a track from disk, simplifies it, and prints the figures beside the same file
// read and written by gpsbabel and read and measured by python3-gpxpy.
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { performance } from 'node:perf_hooks';
import { buildGPX, parseGPX, ramerDouglasPeucker } from '../src';

export const timed = <T>(run: () => T): [T, number] => {
    const begin = performance.now();
    const result = run();
    return [result, performance.now() - begin];
};
const ms = (value: number) => `${value.toFixed(0).padStart(6)} ms`;

/** Wall time of an outside command, or why it could not run. */
function command(program: string, args: string[]): string | number {
    const begin = performance.now();
    const run = spawnSync(program, args, { encoding: 'utf-8' });
    const elapsed = performance.now() - begin;
    if (run.error) return `not run: ${run.error.message}`;
    if (run.status !== 0) return `failed: ${run.stderr.trim().split('\n').at(-1)}`;
    return elapsed;
}

export function measureBesideOtherReaders(gpx: string): void {
    const dir = mkdtempSync(join(tmpdir(), 'gpx-measure-'));
    try {
        const input = join(dir, 'ride.gpx');
        writeFileSync(input, gpx);

        const [text, readMs] = timed(() => readFileSync(input, 'utf-8'));
        const [file, parseMs] = timed(() => parseGPX(text));
        const [group, statisticsMs] = timed(() => file.getStatistics());
        const [written, buildMs] = timed(() => buildGPX(file));
        const [, writeMs] = timed(() => writeFileSync(join(dir, 'ours.gpx'), written));
        const points = file.getTrackPoints();
        const [fine, fineMs] = timed(() => ramerDouglasPeucker(points, 1));
        const [coarse, coarseMs] = timed(() => ramerDouglasPeucker(points, 20));
        const ours = readMs + parseMs + statisticsMs + buildMs + writeMs;

        const gpsbabel = command('gpsbabel', ['-i', 'gpx', '-f', input, '-o', 'gpx', '-F', join(dir, 'gpsbabel.gpx')]);
        const lengths = fileURLToPath(new URL('../test/gpxpy-lengths.py', import.meta.url));
        const gpxpy = command('/usr/bin/python3', [lengths, input]);

        const { global } = group;
        console.log('-- the same track from a file on disk, beside gpsbabel and python3-gpxpy --');
        console.log(
            `statistics:               ${global.distance.total.toFixed(2)} km, gain ${global.elevation.gain.toFixed(0)} m, ` +
                `moving ${(global.time.moving / 3600).toFixed(2)} h`,
        );
        console.log(`read file:                ${ms(readMs)}`);
        console.log(`parseGPX:                 ${ms(parseMs)}`);
        console.log(`statistics:               ${ms(statisticsMs)}`);
        console.log(`buildGPX:                 ${ms(buildMs)}`);
        console.log(`write file:               ${ms(writeMs)}`);
        console.log(`read + measure + write:   ${ms(ours)}`);
        console.log(`ramerDouglasPeucker 1 m:  ${ms(fineMs)} (${fine.length} points kept)`);
        console.log(`ramerDouglasPeucker 20 m: ${ms(coarseMs)} (${coarse.length} points kept)`);
        console.log(`gpsbabel read + write:    ${typeof gpsbabel === 'number' ? ms(gpsbabel) : gpsbabel}`);
        console.log(`gpxpy read + measure:     ${typeof gpxpy === 'number' ? ms(gpxpy) : gpxpy}`);
        if (typeof gpsbabel === 'number') console.log(`ours / gpsbabel:          ${(ours / gpsbabel).toFixed(2)}`);
        if (typeof gpxpy === 'number') console.log(`ours / gpxpy:             ${(ours / gpxpy).toFixed(2)}`);
    } finally {
        rmSync(dir, { recursive: true, force: true });
    }
}
