// The pack stage of reading a file, and its undoing on the page. A document read off the page crosses to it
// as a record without points plus its points in blocks of columns (the blocks it is stored in), and its
// segments' statistics (measured-segments.ts), whose memory is moved, not copied. The page builds each point
// once, frozen, keeps the blocks so that storing the file and its undo step encode nothing again, and
// measures nothing. The statistics may follow the points: the page unpacks the points while they are measured.
import { giveLineWeights, GPXFile, TrackPoint, type GPXFileType, type TrackPointType } from 'gpx';
import { updateAnchorPoints } from './anchors';
import { collectedBlocks, type CollectedSegment } from './block-collector';
import { rememberEncoding } from './block-encodings';
import { givePointValues, measuredStatistics, type MeasuredSegment } from './measured-segments';
import { collectBuffers, decodeFrozenPoints, encodeBlock, type PointColumns } from './point-block';
import { rememberStatistics } from './statistics-tree';
import { BLOCK_POINTS } from './stored-file';

export interface PackedDocument {
    /** The document with empty point lists. */
    record: GPXFileType;
    /** Each segment's points in blocks of BLOCK_POINTS, segments in document order. */
    segments: PointColumns[][];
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
        if (!measured?.[s]) return;
        rememberStatistics(points, measuredStatistics(points, measured[s]));
        if (measured[s].weights) giveLineWeights(points, measured[s].weights);
        if (measured[s].values) givePointValues(points, measured[s].values);
    });
    return file;
}
