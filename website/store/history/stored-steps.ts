import type { TrackPointType } from 'gpx';
import { decodeBlock, encodeBlock, type PointColumns } from '../files/point-block';
import type { DocumentPatch } from './patches';

/**
 * Undo steps as the database keeps them. Every list of track points in a step (a whole file that was
 * opened or closed, a segment, the ends a crop cut off) is stored as columns of numbers, the shape of the
 * point blocks, which the database copies as whole pieces of memory instead of walking each point: a
 * step that opens a 100,000-point track otherwise costs seconds to store. Steps written before hold
 * their points as objects and are read as they are.
 */
export type StoredPatch =
    DocumentPatch | { op: 'splice'; path: DocumentPatch['path']; index: number; remove: number; value: PackedPoints };

interface PackedPoints {
    packedPoints: PointColumns;
}

const isPacked = (value: unknown): value is PackedPoints =>
    value !== null && typeof value === 'object' && 'packedPoints' in value;

/** Objects the database clones as values of their own, which are never walked. */
const isOpaque = (value: object): boolean =>
    value instanceof Date || value instanceof Map || value instanceof Set || ArrayBuffer.isView(value);

const packPoints = (points: readonly TrackPointType[]): PackedPoints => ({ packedPoints: encodeBlock(points) });

/** A copy of the value with every `trkpt` list packed; what the database would copy of it stays alike. */
function pack(value: unknown): unknown {
    if (value === null || typeof value !== 'object' || isOpaque(value)) return value;
    if (Array.isArray(value)) return value.map(pack);
    const copy: Record<string, unknown> = {};
    for (const [key, field] of Object.entries(value))
        copy[key] = key === 'trkpt' && Array.isArray(field) ? packPoints(field) : pack(field);
    return copy;
}

/** Unpacks a value read from the database in place: it is a fresh copy nobody else holds. */
function unpack(value: unknown): unknown {
    if (value === null || typeof value !== 'object' || isOpaque(value)) return value;
    if (isPacked(value)) return decodeBlock(value.packedPoints);
    if (Array.isArray(value)) {
        for (let k = 0; k < value.length; k++) value[k] = unpack(value[k]);
        return value;
    }
    const record = value as Record<string, unknown>;
    for (const key of Object.keys(record)) record[key] = unpack(record[key]);
    return record;
}

const endsInPoints = (path: DocumentPatch['path']) => path[path.length - 1] === 'trkpt';

export function packPatches(patches: readonly DocumentPatch[]): StoredPatch[] {
    return patches.map((patch): StoredPatch => {
        if (patch.op === 'remove' || patch.op === 'reverse') return patch;
        const points = endsInPoints(patch.path) && Array.isArray(patch.value);
        const value = points ? packPoints(patch.value as TrackPointType[]) : pack(patch.value);
        return { ...patch, value } as StoredPatch;
    });
}

export function unpackPatches(patches: readonly StoredPatch[]): DocumentPatch[] {
    return patches.map((patch) => {
        if (patch.op === 'remove' || patch.op === 'reverse') return patch;
        return { ...patch, value: unpack(patch.value) } as DocumentPatch;
    });
}
