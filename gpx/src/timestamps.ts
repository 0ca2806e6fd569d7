// Time rules of the document tree. Computed times are whole milliseconds, truncated toward zero, and
// every operation returns copies of points; a point of the document is never changed in place.
import { haversineDistance } from './geo';
import type { TrackPoint } from './point';
import { replaceRange } from './range';
import { noteReversal, reversing } from './reversal';
import type { TrackSegmentStatistics } from './statistics';
import { timeOf } from './statistics';

/** A speed that can give a travel time: finite and above zero. Anything else counts as no speed. */
function usableSpeed(speed: number | undefined): speed is number {
    return typeof speed === 'number' && Number.isFinite(speed) && speed > 0;
}

function hasTime(point: TrackPoint | undefined): point is TrackPoint {
    return point !== undefined && !Number.isNaN(timeOf(point));
}

/** Milliseconds of an instant, undefined when there is none or it is not a valid one. */
function millisecondsOf(time: Date | undefined): number | undefined {
    const ms = time?.getTime();
    return ms === undefined || Number.isNaN(ms) ? undefined : ms;
}

/**
 * A copy of the point with the given time (truncated to a whole millisecond), or without a time; with an
 * index, numbered for that place.
 */
function withTime(point: TrackPoint, ms: number | undefined, index?: number, neighbour?: TrackPoint): TrackPoint {
    return point.withTime(
        ms === undefined || !Number.isFinite(ms) ? undefined : new Date(Math.trunc(ms)),
        index,
        neighbour,
    );
}

/** The time (ms) that follows the reference: by the travel time at the speed, else one second later. */
export function nextTimestamp(reference: TrackPoint, point: TrackPoint, speed?: number): number | undefined {
    const t = timeOf(reference);
    if (Number.isNaN(t)) return undefined;
    if (!usableSpeed(speed)) return t + 1000;
    return Math.trunc(t + (3_600_000 * (haversineDistance(reference, point) / 1000)) / speed);
}

/** Gives every point the time that follows the previous one, starting from the reference or startTime. */
export function createTimestamps(
    points: readonly TrackPoint[],
    speed: number | undefined,
    reference: TrackPoint | undefined,
    startTime: Date | undefined,
): TrackPoint[] {
    if (points.length === 0) return [];
    const start = millisecondsOf(startTime);
    let running: TrackPoint;
    if (reference) running = hasTime(reference) ? reference : withTime(reference, start);
    else running = withTime(points[0], start);
    return points.map((point) => {
        running = withTime(point, nextTimestamp(running, point, speed));
        return running;
    });
}

/**
 * Moves timed points to follow the reference, their durations scaled by ratio; untimed points follow
 * the previous copy.
 */
export function shiftTimestamps(
    points: readonly TrackPoint[],
    speed: number | undefined,
    ratio: number,
    reference: TrackPoint,
): TrackPoint[] {
    if (points.length === 0) return [];
    if (!hasTime(points[0])) return createTimestamps(points, speed, reference, undefined);
    const first = timeOf(points[0]);
    const base = nextTimestamp(reference, points[0], speed);
    if (base === undefined) return points.map((point) => withTime(point, millisecondsOf(point.time)));
    let previous: TrackPoint | undefined;
    return points.map((point) => {
        const t = timeOf(point);
        const ms = Number.isNaN(t) ? nextTimestamp(previous!, point, speed) : base + ratio * (t - first);
        previous = withTime(point, ms);
        return previous;
    });
}

/** Weights of the steps of a segment: distance, more uphill (up to × 1.5) and less downhill (down to × 0.5). */
function stepWeights(points: readonly TrackPoint[], statistics: TrackSegmentStatistics<TrackPoint>): number[] {
    const weights: number[] = [];
    for (let k = 0; k + 1 < points.length; k++) {
        const slope = statistics.local.columns.slopeAt[k] ?? 0;
        weights.push(haversineDistance(points[k], points[k + 1]) * (0.5 + 1 / (1 + Math.exp(-0.2 * slope))));
    }
    return weights;
}

function sum(values: readonly number[]): number {
    return values.reduce((a, b) => a + b, 0);
}

/**
 * Spreads totalTime (s) over the steps by their weights. Each time is taken from the weight summed up to its
 * point, so truncation never adds up and the last point ends exactly totalTime after the first. Without any
 * weight every point gets the start time.
 */
export function artificialTimestamps(
    points: readonly TrackPoint[],
    totalTime: number,
    reference: TrackPoint | undefined,
    startTime: Date | undefined,
    statistics: TrackSegmentStatistics<TrackPoint>,
): TrackPoint[] {
    if (points.length === 0) return [];
    const weights = stepWeights(points, statistics);
    const total = sum(weights);
    const start = hasTime(reference) ? timeOf(reference) : millisecondsOf(startTime);
    const result = [withTime(points[0], start)];
    let covered = 0;
    for (let k = 1; k < points.length; k++) {
        covered += weights[k - 1];
        const fraction = total > 0 ? (k === points.length - 1 ? 1 : covered / total) : 0;
        result.push(
            withTime(points[k], start === undefined ? undefined : start + Math.trunc(totalTime * 1000 * fraction)),
        );
    }
    return result;
}

/** What the time rules need of a segment. */
interface Segment {
    trkpt: TrackPoint[];
    getStatistics(): TrackSegmentStatistics<TrackPoint>;
}

/** Replaces points start..end of a segment by the given points, keeping the times consistent. */
export function replaceTimedPoints(
    segment: Segment,
    start: number,
    end: number,
    points: readonly TrackPoint[],
    speed?: number,
    startTime?: Date,
    removeGaps?: boolean,
): void {
    let list = [...segment.trkpt];
    let added = [...points];
    if (usableSpeed(speed) || hasTime(list[0])) {
        // A start past the end appends, so the point before the range is the last one.
        const before = Math.min(start, list.length);
        if (before > 0 && !hasTime(list[0])) {
            list = replaceRange(
                list,
                0,
                before - 1,
                createTimestamps(list.slice(0, before), speed, undefined, startTime),
            );
        }
        const previous = before > 0 ? list[before - 1] : undefined;
        if (added.length > 0) {
            const first = added[0];
            if (!hasTime(first) || (added.length >= 2 && !hasTime(added[1]))) {
                added = createTimestamps(added, speed, previous, startTime);
            } else if (hasTime(previous) && timeOf(first) < timeOf(previous)) {
                added = shiftTimestamps(added, speed, 1, previous);
            } else if (hasTime(previous) && removeGaps) {
                const samePlace =
                    first.attributes.lat === previous.attributes.lat &&
                    first.attributes.lon === previous.attributes.lon;
                if (samePlace) {
                    if (timeOf(first) > timeOf(previous)) added = shiftTimestamps(added, speed, 1, previous).slice(1);
                } else if (timeOf(first) - timeOf(previous) > 1000) {
                    // The first new point comes one second after the previous one. Without a speed the shift
                    // itself adds that second; with one, the step to the same place adds nothing.
                    const step = withTime(first, timeOf(previous) + (usableSpeed(speed) ? 1000 : 0));
                    added = shiftTimestamps(added, speed, 1, step);
                }
            }
        }
        if (end < list.length - 1) {
            const last = added.length > 0 ? added[added.length - 1] : previous;
            const following = list.slice(end + 1);
            if (!hasTime(following[0])) {
                list = [...list.slice(0, end + 1), ...createTimestamps(following, speed, last, startTime)];
            } else if (hasTime(last) && timeOf(following[0]) < timeOf(last)) {
                list = [...list.slice(0, end + 1), ...shiftTimestamps(following, speed, 1, last)];
            }
        }
    }
    segment.trkpt = replaceRange(list, start, end, added);
}

/**
 * Reverses a segment's points, mirroring each time t to newStart + oldEnd − t. Without a new start the
 * segment keeps its start; without an old end it keeps its duration. The reversal of a frozen list is frozen
 * too and knows what it reverses (`reversalOf`), unless a point holds an invalid time; its copies are
 * numbered for their new places, as the document shown after the change numbers them, so that showing it
 * keeps them instead of copying every point again. A diff of such a list goes by what it reverses, not by
 * the numbers of its points.
 */
export function reverseSegment(segment: Segment, oldEnd?: Date, newStart?: Date): void {
    const points = segment.trkpt;
    const n = points.length;
    const a = millisecondsOf(points[0]?.time);
    const s = millisecondsOf(points[n - 1]?.time);
    let end = millisecondsOf(oldEnd);
    const begin = newStart === undefined ? a : millisecondsOf(newStart);
    if (end === undefined && begin !== undefined && s !== undefined && a !== undefined) end = begin + (s - a);
    const mirror = end !== undefined && begin !== undefined && s !== undefined ? begin + end : undefined;
    const reversal = Object.isFrozen(points) ? reversing({ of: points, mirror }) : undefined;
    const reversed: TrackPoint[] = [];
    let valid = true;
    // The original's point from which on its times are not earlier than the one looked for.
    let held = 0;
    for (let k = n - 1; k >= 0; k--) {
        const point = points[k];
        if (mirror === undefined) {
            reversed.push(point);
            continue;
        }
        const t = millisecondsOf(point.time);
        if (t === undefined && point.time !== undefined) valid = false;
        // The point that held the new place was numbered for it, and is most often alike otherwise.
        const place = n - 1 - k;
        const index = reversal ? place : undefined;
        const ms = t === undefined ? undefined : mirror - t;
        // A time the frozen original holds already is shared, as nothing changes it: on a steady recording
        // every mirrored time is one, and each Date kept alive costs the collector more than finding it.
        if (reversal && ms !== undefined) {
            while (held < n - 1 && timeOf(points[held]) < ms) held++;
            const time = points[held].time;
            if (time?.getTime() === ms) {
                reversed.push(point.withTime(time, index, points[place]));
                continue;
            }
        }
        reversed.push(withTime(point, ms, index, points[place]));
    }
    segment.trkpt = reversed;
    if (valid && reversal) noteReversal(Object.freeze(reversed), reversal);
}

/** A child of a branch as reversal sees it. */
export interface Reversible {
    _reverse(oldEnd?: Date, newStart?: Date): void;
    getStartTimestamp(): Date | undefined;
    getEndTimestamp(): Date | undefined;
}

/**
 * Reverses a branch's children and each of them, so that times mirror around the branch's own span and the
 * gaps between children are kept. Children without times leave the chain as it is.
 */
export function reverseChildren<C extends Reversible>(
    branch: Reversible,
    children: readonly C[],
    oldEnd?: Date,
    newStart?: Date,
): C[] {
    let end = oldEnd;
    let begin = newStart;
    if (end === undefined && begin === undefined) {
        end = branch.getEndTimestamp();
        begin = branch.getStartTimestamp();
    }
    const reversed = [...children].reverse();
    for (const child of reversed) {
        const startBefore = child.getStartTimestamp();
        child._reverse(end, begin);
        if (startBefore !== undefined) {
            end = startBefore;
            begin = child.getEndTimestamp();
        }
    }
    return reversed;
}

/** Appends the way back: the reversed points, timed on from the end, the turning point twice. */
export function roundTripSegment(segment: Segment & { clone(): Segment }): void {
    const n = segment.trkpt.length;
    if (n === 0) return;
    const back = segment.clone();
    const end = segment.trkpt[n - 1].time;
    reverseSegment(back, end, end);
    replaceTimedPoints(segment, n, n, back.trkpt);
}

/**
 * Moves the times of the segments, in order, to start at startTime and scales their durations by ratio; each
 * segment follows the last point of the non-empty segment before it.
 */
export function changeSegmentTimestamps(
    segments: readonly Segment[],
    startTime: Date,
    speed: number | undefined,
    ratio: number,
    reference?: TrackPoint,
): TrackPoint | undefined {
    for (const segment of segments) {
        const points = segment.trkpt;
        if (points.length === 0) continue;
        const from = reference ?? withTime(points[0], millisecondsOf(startTime));
        segment.trkpt = hasTime(points[0])
            ? shiftTimestamps(points, speed, ratio, from)
            : createTimestamps(points, speed, from, startTime);
        reference = segment.trkpt[segment.trkpt.length - 1];
    }
    return reference;
}

/**
 * Spreads totalTime (s) over the segments together: each gets the share of its weights, and starts where
 * the segment before it ended.
 */
export function createSegmentArtificialTimestamps(
    segments: readonly Segment[],
    startTime: Date,
    totalTime: number,
    reference?: TrackPoint,
): TrackPoint | undefined {
    const processed = segments.filter((segment) => segment.trkpt.length > 0);
    const statistics = processed.map((segment) => segment.getStatistics());
    const weights = processed.map((segment, k) => sum(stepWeights(segment.trkpt, statistics[k])));
    const total = sum(weights);
    // Shares in whole milliseconds from the weight summed so far, so that together they make totalTime.
    let covered = 0;
    let given = 0;
    processed.forEach((segment, k) => {
        covered += weights[k];
        const until = total > 0 ? Math.trunc(totalTime * 1000 * (k === processed.length - 1 ? 1 : covered / total)) : 0;
        segment.trkpt = artificialTimestamps(
            segment.trkpt,
            (until - given) / 1000,
            reference,
            startTime,
            statistics[k],
        );
        given = until;
        reference = segment.trkpt[segment.trkpt.length - 1];
    });
    return reference;
}

/** Every item, or only the one at the index (none when it does not exist). */
export function selectIndex<T>(list: readonly T[], index?: number): T[] {
    if (index === undefined) return [...list];
    return index in list ? [list[index]] : [];
}
