// A long segment that a step makes anew (a reverse, a cut, a point moved) is measured in the GPX worker
// before the step is shown: the worker's measuring code is warm once it has read a file, where the page's
// first measuring runs cold, and the page stays free meanwhile.
import type { GPXFile } from 'gpx';
import { measuredStatistics } from '../files/packed-document';
import { rememberStatistics, unknownLists } from '../files/statistics-tree';
import { measureInWorker } from '../loading/off-thread';

/** Shorter segments are measured on the page: the round trip to the worker would cost more. */
export const WORKER_MEASURE_POINTS = 10_000;

/**
 * Measures in the worker the long segments of `files` whose statistics are not known yet (`previous` holds
 * the files' versions before the step); none to measure, none to wait for. Those the worker cannot measure
 * are measured on the page when first asked for.
 */
export function measureAhead(
    files: readonly [string, GPXFile][],
    previous: ReadonlyMap<string, GPXFile>,
): Promise<void> | undefined {
    const lists = files.flatMap(([id, file]) => unknownLists(file, previous.get(id), WORKER_MEASURE_POINTS));
    if (lists.length === 0) return undefined;
    return measureInWorker(lists).then((measured) =>
        measured?.forEach((segment, k) => rememberStatistics(lists[k], measuredStatistics(lists[k], segment))),
    );
}
