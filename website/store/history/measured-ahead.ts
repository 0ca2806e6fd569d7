// A long segment that a step makes anew (a reverse, a cut, a point moved) is measured in the GPX worker
// before the step is shown: the worker's measuring code is warm once it has read a file, where the page's
// first measuring runs cold, and the page stays free meanwhile.
import { reversalOf, watchReversals, type GPXFile, type Reversal, type TrackPoint } from 'gpx';
import { measuredStatistics, type MeasuredSegment } from '../files/measured-segments';
import { rememberStatistics, unknownLists } from '../files/statistics-tree';
import { measureInWorker } from '../loading/off-thread';

/** Shorter segments are measured on the page: the round trip to the worker would cost more. */
export const WORKER_MEASURE_POINTS = 10_000;

/** The measurings of long reversals started while a change was made, by the reversal each list will hold. */
export type ReversalsMeasured = ReadonlyMap<Reversal, Promise<MeasuredSegment[] | undefined>>;

/**
 * Makes a change with `make`, the worker measuring each long list it reverses from the original's values
 * as soon as the reversal is known, while the page makes the reversed points. Measurings no list of the
 * change takes (the change made again, a time found invalid) cost the worker's time only: they are kept
 * with this change, never for a later one.
 */
export function measuringReversals<T>(make: () => T): [T, ReversalsMeasured] {
    const measured = new Map<Reversal, Promise<MeasuredSegment[] | undefined>>();
    const made = watchReversals((reversal) => {
        if (reversal.of.length >= WORKER_MEASURE_POINTS) measured.set(reversal, measureInWorker([reversal]));
    }, make);
    return [made, measured];
}

/**
 * Measures in the worker the long segments of `files` whose statistics are not known yet (`previous` holds
 * the files' versions before the step; `reversals`, the measurings started while the step was made); none to
 * measure, none to wait for. Those the worker cannot measure are measured on the page when first asked for.
 */
export function measureAhead(
    files: readonly [string, GPXFile][],
    previous: ReadonlyMap<string, GPXFile>,
    reversals: ReversalsMeasured,
): Promise<void> | undefined {
    const lists = files.flatMap(([id, file]) => unknownLists(file, previous.get(id), WORKER_MEASURE_POINTS));
    if (lists.length === 0) return undefined;
    const measurings: Promise<void>[] = [];
    const sent: TrackPoint[][] = [];
    for (const list of lists) {
        const reversal = reversalOf(list);
        const started = reversal && reversals.get(reversal);
        if (started) measurings.push(remembered([list], started));
        else sent.push(list);
    }
    if (sent.length > 0) measurings.push(remembered(sent, measureInWorker(sent)));
    return Promise.all(measurings).then(() => undefined);
}

/** Keeps the statistics the worker measured for `lists`, in order. */
function remembered(lists: readonly TrackPoint[][], measuring: Promise<MeasuredSegment[] | undefined>): Promise<void> {
    return measuring.then((measured) =>
        measured?.forEach((segment, k) => rememberStatistics(lists[k], measuredStatistics(lists[k], segment))),
    );
}
