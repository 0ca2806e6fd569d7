// A file's track points, read straight into the blocks of columns they are stored and sent in: a long track
// is then never a list of records, one per point, that are packed and dropped.
import { TrackPoint, type TrackPointCollector, type TrackPointType } from 'gpx';
import { forEachAnchor, markAnchor } from './anchors';
import { BlockWriter, markAnchorAt, type PointColumns } from './point-block';
import { BLOCK_POINTS } from './stored-file';

/** A segment's points as they come: its full blocks, and the block being written. */
export interface CollectedSegment {
    blocks: PointColumns[];
    writer: BlockWriter | undefined;
}

/** A point the columns cannot hold is kept as read until its segment is complete (see `collectedBlocks`). */
const asRead = (point: TrackPointType) => point;

/**
 * Room a segment's first block starts with: a file may hold thousands of segments of a few points, and
 * columns this small are made much more cheaply than a full block's.
 */
const FIRST_ROOM = 8;

/** The writer of a segment's next point: a new block once the last one is full. */
function writerOf(segment: CollectedSegment): BlockWriter {
    const writer = segment.writer;
    if (writer === undefined) return (segment.writer = new BlockWriter(FIRST_ROOM, BLOCK_POINTS));
    if (writer.count < BLOCK_POINTS) return writer;
    segment.blocks.push(writer.block());
    // The segment is long: its later blocks are most likely full.
    return (segment.writer = new BlockWriter(BLOCK_POINTS));
}

/** Collects each segment's points into blocks of BLOCK_POINTS as they are read. */
export const blockCollector: TrackPointCollector<CollectedSegment> = {
    segment: () => ({ blocks: [], writer: undefined }),
    usual: (segment, point) => writerOf(segment).usual(point),
    record: (segment, point) => writerOf(segment).record(point, asRead),
};

/**
 * The blocks of a segment whose points are all collected, its routing anchors marked: what encoding its
 * points as read, marked, gives. A point kept whole is the one the document would build of it.
 */
export function collectedBlocks(segment: CollectedSegment): PointColumns[] {
    const blocks = segment.blocks;
    if (segment.writer !== undefined) blocks.push(segment.writer.block());
    segment.writer = undefined;
    const count = blocks.reduce((sum, block) => sum + block.count, 0);
    forEachAnchor(
        count,
        (lat, lon) => {
            blocks.forEach((block, b) => {
                const from = b * BLOCK_POINTS;
                lat.set(block.lat, from);
                lon.set(block.lon, from);
                for (const k in block.whole) {
                    lat[from + Number(k)] = block.whole[k].attributes.lat;
                    lon[from + Number(k)] = block.whole[k].attributes.lon;
                }
            });
        },
        (k, zoom) => {
            const block = blocks[Math.floor(k / BLOCK_POINTS)];
            const at = k % BLOCK_POINTS;
            const whole = block.whole[at];
            if (whole === undefined) markAnchorAt(block, at, zoom);
            else markAnchor(whole, zoom);
        },
    );
    blocks.forEach((block, b) => {
        for (const k in block.whole) block.whole[k] = new TrackPoint(block.whole[k], b * BLOCK_POINTS + Number(k));
    });
    return blocks;
}
