import type { TrackPointType } from 'gpx';
import { encodeBlock, joinBlocks, type PointColumns } from './point-block';

/**
 * Frozen points that were decoded from columns, by the first point of their block: the block is what
 * encoding them again would give (frozen points cannot change), so storing a newly opened file and its
 * undo step reuse the columns the reader made instead of walking every point twice more.
 */
const encodings = new WeakMap<TrackPointType, { points: readonly TrackPointType[]; block: PointColumns }>();

/** Remembers that the frozen `points` encode as `block`. */
export function rememberEncoding(points: readonly TrackPointType[], block: PointColumns): void {
    if (points.length > 0) encodings.set(points[0], { points, block });
}

/** The remembered block of the points `points[from…]` start with, when they are all its points, in order. */
function blockAt(points: readonly TrackPointType[], from: number): PointColumns | undefined {
    const known = encodings.get(points[from]);
    if (!known || from + known.points.length > points.length) return undefined;
    for (let k = 1; k < known.points.length; k++) if (points[from + k] !== known.points[k]) return undefined;
    return known.block;
}

/** The points as one block: the remembered one when they are exactly its points, else encoded now. */
export function encodedBlock(points: readonly TrackPointType[]): PointColumns {
    const known = points.length > 0 ? blockAt(points, 0) : undefined;
    return known && known.count === points.length ? known : encodeBlock(points);
}

/** The remembered blocks the points are runs of, in order; none when some point is in none. */
function rememberedRuns(points: readonly TrackPointType[]): PointColumns[] | undefined {
    const blocks: PointColumns[] = [];
    for (let from = 0; from < points.length;) {
        const block = blockAt(points, from);
        if (!block) return undefined;
        blocks.push(block);
        from += block.count;
    }
    return blocks;
}

/** The points as one new block, joined from remembered blocks when they are runs of them, else encoded now. */
export function encodedPoints(points: readonly TrackPointType[]): PointColumns {
    const runs = rememberedRuns(points);
    return runs ? joinBlocks(runs) : encodeBlock(points);
}

/**
 * The points as blocks: the remembered ones themselves when the points are runs of them (nothing copied),
 * else one block encoded now.
 */
export function encodedRuns(points: readonly TrackPointType[]): PointColumns[] {
    return rememberedRuns(points) ?? [encodeBlock(points)];
}
