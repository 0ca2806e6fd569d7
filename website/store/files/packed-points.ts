import type { TrackPointType } from 'gpx';
import { encodedPoints, encodedRuns } from './block-encodings';
import { decodeBlock, pointsToWrite, type PointColumns } from './point-block';

/**
 * Lists of track points carried as columns of numbers (the shape of the point blocks) wherever a value
 * is copied whole, to the worker that writes GPX (and, as `PackedRuns`, into the database): a copy then
 * moves a few typed arrays instead of walking every point object, which costs seconds on a long track.
 */
export interface PackedPoints {
    packedPoints: PointColumns;
}

/**
 * Lists of track points as the database keeps them in undo steps: the blocks of columns they are runs of,
 * the very ones the points table is written with, so storing a step copies no column beforehand.
 */
export interface PackedRuns {
    packedRuns: PointColumns[];
}

const isPacked = (value: unknown): value is PackedPoints =>
    value !== null && typeof value === 'object' && 'packedPoints' in value;

const isPackedRuns = (value: unknown): value is PackedRuns =>
    value !== null && typeof value === 'object' && 'packedRuns' in value;

/** Objects a copy takes as values of their own, which are never walked. */
const isOpaque = (value: object): boolean =>
    value instanceof Date || value instanceof Map || value instanceof Set || ArrayBuffer.isView(value);

/** The points as columns; `buffers` collects their memory, for a transfer to another thread. */
export function packPoints(points: readonly TrackPointType[], buffers?: ArrayBufferLike[]): PackedPoints {
    const packedPoints = encodedPoints(points);
    if (buffers)
        for (const column of Object.values(packedPoints)) if (ArrayBuffer.isView(column)) buffers.push(column.buffer);
    return { packedPoints };
}

/** A copy of the value with every `trkpt` list packed by `pack`; everything else a copy would take stays alike. */
function packedCopy(value: unknown, pack: (points: readonly TrackPointType[]) => object): unknown {
    if (value === null || typeof value !== 'object' || isOpaque(value)) return value;
    if (Array.isArray(value)) return value.map((item) => packedCopy(item, pack));
    const copy: Record<string, unknown> = {};
    for (const [key, field] of Object.entries(value))
        copy[key] = key === 'trkpt' && Array.isArray(field) ? pack(field) : packedCopy(field, pack);
    return copy;
}

/** A copy of the value with every `trkpt` list packed; everything else a copy would take stays alike. */
export function packPointLists(value: unknown, buffers?: ArrayBufferLike[]): unknown {
    return packedCopy(value, (points) => packPoints(points, buffers));
}

/** The points as the blocks they are runs of (see `PackedRuns`). */
export function packPointRuns(points: readonly TrackPointType[]): PackedRuns {
    return { packedRuns: encodedRuns(points) };
}

/** A copy of the value with every `trkpt` list packed as runs of blocks, to be stored. */
export function packPointRunLists(value: unknown): unknown {
    return packedCopy(value, packPointRuns);
}

/** Unpacks a copied value in place (nobody else holds a copy), each packed list as `unpack` gives it. */
function unpacked(value: unknown, unpack: (columns: PointColumns) => unknown): unknown {
    if (value === null || typeof value !== 'object' || isOpaque(value)) return value;
    if (isPacked(value)) return unpack(value.packedPoints);
    if (isPackedRuns(value)) return value.packedRuns.flatMap((block) => decodeBlock(block));
    if (Array.isArray(value)) {
        for (let k = 0; k < value.length; k++) value[k] = unpacked(value[k], unpack);
        return value;
    }
    const record = value as Record<string, unknown>;
    for (const key of Object.keys(record)) record[key] = unpacked(record[key], unpack);
    return record;
}

/**
 * Unpacks a copied value in place (nobody else holds a copy), lists packed either way; values without packed
 * lists pass as they are.
 */
export function unpackPointLists(value: unknown): unknown {
    return unpacked(value, decodeBlock);
}

/**
 * Unpacks a copied value in place for the GPX writer, which reads each list's points once, in order: a list
 * packed as columns gives its points one record at a time (`pointsToWrite`).
 */
export function unpackPointListsToWrite(value: unknown): unknown {
    return unpacked(value, pointsToWrite);
}
