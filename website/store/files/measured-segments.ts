// The measure stage of reading a file: each segment's statistics from columns of its points' values, done
// where the file was read (the GPX worker for a big file) and taken over by the page's points, with the values
// views read of every point. A segment's statistics cross between threads as plain records whose memory is
// moved; their classes are given back here.
import {
    GPXGlobalStatistics,
    lineWeights,
    MeasuredColumns,
    mercatorX,
    mercatorY,
    projectedBuffers,
    PointColumns as StatisticsColumns,
    TrackSegmentStatistics,
    type TrackPoint,
} from 'gpx';
import type { PackedDocument } from './packed-document';
import { collectBuffers, setMeasuredValues } from './point-block';

/** A point list's elevations and sensor readings, one column each, NaN where a point has none. */
export interface PointValues {
    elevation: Float64Array;
    hr: Float64Array;
    cad: Float64Array;
    atemp: Float64Array;
    power: Float64Array;
}

/**
 * A segment's statistics as copied: their classes are lost on the way and given back on the page. A read's
 * segments come with the weights of their map line (gpx's `lineWeights`) and their points' values.
 */
export interface MeasuredSegment {
    global: GPXGlobalStatistics;
    columns: StatisticsColumns;
    weights?: Float64Array;
    values?: PointValues;
}

// Keyed by lists whose points no longer change (a read document's, frozen once it is built).
const givenValues = new WeakMap<readonly TrackPoint[], PointValues>();

/** The values of a point list taken from where it was read, if they were. */
export function givenPointValues(points: readonly TrackPoint[]): PointValues | undefined {
    return givenValues.get(points);
}

/** Records the values of a point list read elsewhere; the list must not change afterwards. */
export function givePointValues(points: readonly TrackPoint[], values: PointValues): void {
    if (values.elevation.length === points.length) givenValues.set(points, values);
}

/** The statistics of points that measure as those measured in the worker. */
export function measuredStatistics(
    points: readonly TrackPoint[],
    measured: MeasuredSegment,
): TrackSegmentStatistics<TrackPoint> {
    const global = Object.assign(new GPXGlobalStatistics(), measured.global);
    const columns = Object.assign(Object.create(StatisticsColumns.prototype), measured.columns) as StatisticsColumns;
    return new TrackSegmentStatistics(points, { global, local: { columns } });
}

/**
 * The values the statistics read of each segment's points, copied out of its blocks (posting the document
 * moves their memory away); `kept` holds columns of earlier measurings, whose buffers are reused.
 */
export function measuringColumns(packed: PackedDocument, kept: MeasuredColumns[] = []): MeasuredColumns[] {
    return packed.segments.map((blocks, s) => {
        const measured = (kept[s] ??= new MeasuredColumns()).reset(blocks.reduce((sum, block) => sum + block.count, 0));
        let at = 0;
        for (const block of blocks) {
            setMeasuredValues(block, measured, at);
            at += block.count;
        }
        return measured;
    });
}

/** The statistics of each segment's values; `buffers` collects their columns' memory. */
export function measureSegments(segments: readonly MeasuredColumns[], buffers: ArrayBufferLike[]): MeasuredSegment[] {
    return segments.map((measured) => {
        const { global, local } = TrackSegmentStatistics.ofColumns(measured);
        collectBuffers(local.columns, buffers);
        return { global, columns: local.columns };
    });
}

/**
 * The segments' statistics with what views read of every point, from the same values: the weights of their
 * map lines and the points' values; `buffers` collects their memory.
 */
export function forViews(
    measured: MeasuredSegment[],
    segments: readonly MeasuredColumns[],
    buffers: ArrayBufferLike[],
): MeasuredSegment[] {
    return measured.map((segment, s) => {
        const { count, lat, lon } = segments[s];
        const projected = projectedBuffers(count);
        for (let k = 0; k < count; k++) {
            projected.x[k] = mercatorX(lon[k]);
            projected.y[k] = mercatorY(lat[k]);
        }
        const weights = lineWeights(projected, count);
        const { ele, hr, cad, atemp, power } = segments[s];
        const values: PointValues = {
            elevation: ele.slice(0, count),
            hr: hr.slice(0, count),
            cad: cad.slice(0, count),
            atemp: atemp.slice(0, count),
            power: power.slice(0, count),
        };
        buffers.push(weights.buffer, ...Object.values(values).map((column: Float64Array) => column.buffer));
        return { ...segment, weights, values };
    });
}
