// Measures the statistics of the generated 100,000-point track and of the largest real fixture: the file as
// read, its points' values in columns (what the GPX worker measures), its points reversed (what a reverse
// measures again), and taking them over for a copy of its points (what an undo that gives the points back as
// new objects does). Beside them, in turn, the reference: one pass summing the great-circle distances of the
// steps, the least any measuring does.
import { readFileSync } from 'node:fs';
import { haversineDistance, MeasuredColumns, parseGPX, TrackSegmentStatistics } from '../src';
import { generateTrack, POINTS } from './generated-track';
import { benchRuns, largestRealFixture, median, timesInTurn } from './runs';

const RUNS = benchRuns(9);

const ms = (value: number) => `${value.toFixed(1).padStart(8)} ms`;

function measure(label: string, text: string): void {
    const file = parseGPX(text);
    const points = file.trk.flatMap((track) => track.trkseg.map((segment) => segment.trkpt));
    const statistics = points.map((list) => new TrackSegmentStatistics(list));
    const columns = points.map((list) => {
        const measured = new MeasuredColumns(list.length);
        list.forEach((point, k) => measured.setPoint(k, point));
        return measured;
    });
    const copies = parseGPX(text).trk.flatMap((track) => track.trkseg.map((segment) => segment.trkpt));
    const reversed = parseGPX(text);
    reversed.reverse();
    const segments = reversed.trk.flatMap((track) => track.trkseg);
    const steps = () => {
        let total = 0;
        for (const list of points) {
            for (let k = 1; k < list.length; k++) total += haversineDistance(list[k - 1], list[k]);
        }
        return total;
    };
    const [reference, measured, fromColumns, reverse, takeOver] = timesInTurn(
        [
            steps,
            () => file.getStatistics(),
            () => columns.map((measured) => TrackSegmentStatistics.ofColumns(measured)),
            () => segments.map((segment) => segment.getStatistics()),
            () => statistics.map((s, k) => s.forPoints(copies[k])),
        ],
        RUNS,
    );
    // Each run's ratio is taken against the reference right before it: the load of a shared machine drifts.
    const row = (name: string, times: number[]) => {
        const ratio = median(times.map((time, i) => time / reference[i]));
        console.log(`| ${name} | ${ms(median(times))} | ${ratio.toFixed(1).padStart(6)} |`);
    };
    console.log(`\n${label}: ${file.getNumberOfTrackPoints()} points (median of ${RUNS} runs)`);
    console.log(`| step | time | × reference |`);
    console.log(`|---|---|---|`);
    row('measure the file (getStatistics)', measured);
    row('measure its points’ values in columns (ofColumns)', fromColumns);
    row('measure its points reversed, as after a reverse', reverse);
    row('take its statistics over for a copy of its points (forPoints)', takeOver);
    row('reference: sum of the steps’ great-circle distances', reference);
}

measure('generated track', generateTrack(POINTS));
const real = largestRealFixture();
measure(`largest real fixture (${real.split('/').at(-1)})`, readFileSync(real, 'utf-8'));
