// A document read off the page crosses to it as a record without points plus its points in blocks of
// columns (the blocks it is stored in), and its segments' statistics, whose memory is moved, not copied. The
// page builds each point once, frozen, keeps the blocks so that storing the file and its undo step encode
// nothing again, and measures nothing. The statistics may follow the points: the page unpacks the points
// while they are measured.
import {
    GPXFile,
    GPXGlobalStatistics,
    LocalStatistics,
    PointColumns as StatisticsColumns,
    TrackPoint,
    TrackSegmentStatistics,
    type GPXFileType,
    type MeasuredPoint,
    type TrackPointType,
} from 'gpx';
import { updateAnchorPoints } from './anchors';
import { collectedBlocks, type CollectedSegment } from './block-collector';
import { rememberEncoding } from './block-encodings';
import { decodeFrozenPoints, encodeBlock, type PointColumns } from './point-block';
import { rememberStatistics } from './statistics-tree';
import { BLOCK_POINTS } from './stored-file';

/** A segment's statistics as copied: their classes are lost on the way and given back on the page. */
export interface MeasuredSegment {
    global: GPXGlobalStatistics;
    columns: StatisticsColumns;
}

export interface PackedDocument {
    /** The document with empty point lists. */
    record: GPXFileType;
    /** Each segment's points in blocks of BLOCK_POINTS, segments in document order. */
    segments: PointColumns[][];
}

function collectBuffers(value: object, buffers: ArrayBufferLike[]): void {
    for (const column of Object.values(value)) if (ArrayBuffer.isView(column)) buffers.push(column.buffer);
}

/** The statistics of points that measure as those measured where the file was read. */
function measuredStatistics(points: TrackPoint[], measured: MeasuredSegment): TrackSegmentStatistics<TrackPoint> {
    const global = Object.assign(new GPXGlobalStatistics(), measured.global);
    const columns = Object.assign(Object.create(StatisticsColumns.prototype), measured.columns) as StatisticsColumns;
    // Only the totals and the columns of `same` are taken over.
    const same: TrackSegmentStatistics = Object.assign(Object.create(TrackSegmentStatistics.prototype), {
        global,
        local: new LocalStatistics([], columns),
    });
    return new TrackSegmentStatistics(points, same);
}

/** A file read with `blockCollector`: its data with empty point lists, and each track segment's points. */
export interface CollectedRead {
    data: GPXFileType;
    /** The segments of `data.trk`, in order. */
    segments: CollectedSegment[];
}

/**
 * The document of a file read into blocks, packed, with its routing anchors marked; `buffers` collects the
 * columns' memory, for a transfer to another thread. The track points come in the blocks they were read
 * into: the page builds the model's points, and building them here too would only delay its message.
 * Routes become tracks as the document builds them, and are packed from their points.
 */
export function packCollectedDocument({ data, segments }: CollectedRead, buffers: ArrayBufferLike[]): PackedDocument {
    const file = new GPXFile(data);
    updateAnchorPoints(file);
    // Where each track's segments begin among the collected ones.
    const firsts: number[] = [];
    let count = 0;
    for (const track of data.trk ?? []) {
        firsts.push(count);
        count += track.trkseg?.length ?? 0;
    }
    const packed: PointColumns[][] = [];
    file.forEachSegment((segment, t, s) => {
        const collected = t < firsts.length ? segments[firsts[t] + s] : undefined;
        const blocks = collected ? collectedBlocks(collected) : packPoints(segment.trkpt);
        for (const block of blocks) collectBuffers(block, buffers);
        packed.push(blocks);
    });
    const record = {
        ...file,
        trk: file.trk.map((track) => ({
            ...track,
            trkseg: track.trkseg.map((segment) => ({ _data: segment._data, trkpt: [] })),
        })),
    };
    return { record: record as GPXFileType, segments: packed };
}

/** Points in blocks of BLOCK_POINTS. */
function packPoints(points: readonly TrackPointType[]): PointColumns[] {
    const blocks: PointColumns[] = [];
    for (let from = 0; from < points.length; from += BLOCK_POINTS) {
        blocks.push(encodeBlock(points.slice(from, from + BLOCK_POINTS)));
    }
    return blocks;
}

/**
 * A copy of the columns of a document's blocks, to measure its points from once the blocks themselves have
 * moved to another thread.
 */
export function copyBlocks(document: PackedDocument): PointColumns[][] {
    // Points kept whole are copied as their plain values, which measure alike.
    return structuredClone(document.segments);
}

/** The statistics of point lists, each a segment's; `buffers` collects their columns' memory. */
export function measureSegments(
    lists: readonly (readonly MeasuredPoint[])[],
    buffers: ArrayBufferLike[],
): MeasuredSegment[] {
    return lists.map((points) => {
        const { global, local } = new TrackSegmentStatistics(points);
        collectBuffers(local.columns, buffers);
        return { global, columns: local.columns };
    });
}

/**
 * Each segment's statistics, measured on the points the page builds of its blocks (measuring only the model's
 * points keeps it monomorphic); `buffers` collects their columns' memory.
 */
export function measureBlocks(segments: readonly PointColumns[][], buffers: ArrayBufferLike[]): MeasuredSegment[] {
    return measureSegments(
        segments.map((blocks) => {
            const points: TrackPoint[] = [];
            for (const block of blocks)
                for (const point of decodeFrozenPoints(block, points.length)) points.push(point);
            return points;
        }),
        buffers,
    );
}

/** Work done on the page before it gives way to input and drawing, while unpacking a long track. */
const SLICE_MS = 25;

const nextTask = () => new Promise<void>((resolve) => setTimeout(resolve, 0));

/**
 * The document of a packed one, its points frozen; gives way to the page between blocks now and then. The
 * statistics, when they come, are taken over once the points are built; without them (none came) the page
 * measures the segments when they are first asked for.
 */
export async function unpackDocument(
    packed: PackedDocument,
    statistics: MeasuredSegment[] | Promise<MeasuredSegment[] | undefined> | undefined,
): Promise<GPXFile> {
    const file = new GPXFile(packed.record);
    const segments = file.trk.flatMap((track) => track.trkseg);
    const lists: TrackPoint[][] = [];
    let sliceStart = performance.now();
    for (const [s, segment] of segments.entries()) {
        const points: TrackPoint[] = [];
        lists.push(points);
        for (const block of packed.segments[s] ?? []) {
            const decoded = decodeFrozenPoints(block, points.length);
            rememberEncoding(decoded, block);
            for (const point of decoded) points.push(point);
            if (performance.now() - sliceStart > SLICE_MS) {
                await nextTask();
                sliceStart = performance.now();
            }
        }
        segment.trkpt = points;
    }
    const measured = await statistics;
    lists.forEach((points, s) => {
        if (measured?.[s]) rememberStatistics(points, measuredStatistics(points, measured[s]));
    });
    return file;
}
