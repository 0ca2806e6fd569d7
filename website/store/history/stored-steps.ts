import type { TrackPointType } from 'gpx';
import {
    packPointRunLists,
    packPointRuns,
    unpackPointLists,
    type PackedPoints,
    type PackedRuns,
} from '../files/packed-points';
import type { DocumentPatch } from './patches';

/**
 * Undo steps as the database keeps them: every list of track points in a step (a whole file that was
 * opened or closed, a segment, the ends a crop cut off) is stored as the blocks of columns it is runs of.
 * Steps written before hold their points as one block of columns, or as objects, and are read as they are.
 */
export type StoredPatch =
    | DocumentPatch
    | {
          op: 'splice';
          path: DocumentPatch['path'];
          index: number;
          remove: number;
          value: PackedRuns | PackedPoints;
      };

const endsInPoints = (path: DocumentPatch['path']) => path[path.length - 1] === 'trkpt';

export function packPatches(patches: readonly DocumentPatch[]): StoredPatch[] {
    return patches.map((patch): StoredPatch => {
        if (patch.op === 'remove' || patch.op === 'reverse') return patch;
        const points = endsInPoints(patch.path) && Array.isArray(patch.value);
        const value = points ? packPointRuns(patch.value as TrackPointType[]) : packPointRunLists(patch.value);
        return { ...patch, value } as StoredPatch;
    });
}

export function unpackPatches(patches: readonly StoredPatch[]): DocumentPatch[] {
    return patches.map((patch) => {
        if (patch.op === 'remove' || patch.op === 'reverse') return patch;
        return { ...patch, value: unpackPointLists(patch.value) } as DocumentPatch;
    });
}
