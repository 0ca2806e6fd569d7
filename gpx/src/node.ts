import type { TrackPoint } from './point';

/**
 * The three tree classes (file, track, segment) share this base, which owns the run-time fields. `_data` is
 * internal (it is stored with the document); read it through the typed getters of each class.
 */
export abstract class GPXTreeNode<Data extends { hidden?: boolean }> {
    _data: Data = {} as Data;

    /** Hidden from the map and the profile (a file or track: when all of it is hidden). */
    get hidden(): boolean {
        return this._data.hidden === true;
    }

    abstract isLeaf(): boolean;
    abstract get children(): readonly GPXTreeNode<object>[];
    abstract getNumberOfTrackPoints(): number;
    abstract getStartTimestamp(): Date | undefined;
    abstract getEndTimestamp(): Date | undefined;
    abstract getSegments(): GPXTreeLeaf[];
    abstract getTrackPoints(): TrackPoint[];
    /** Reverses the order of the points, mirroring their times so that newStart takes oldEnd's place. */
    abstract _reverse(oldEnd?: Date, newStart?: Date): void;
}

/** A file or a track: a node whose children hold the points. */
export abstract class GPXTreeBranch<
    Child extends GPXTreeNode<object>,
    Data extends { hidden?: boolean },
> extends GPXTreeNode<Data> {
    abstract get children(): readonly Child[];

    isLeaf(): boolean {
        return false;
    }

    getNumberOfTrackPoints(): number {
        let count = 0;
        for (const child of this.children) count += child.getNumberOfTrackPoints();
        return count;
    }

    /** The first start among the children; children without timed points are skipped. */
    getStartTimestamp(): Date | undefined {
        for (const child of this.children) {
            const start = child.getStartTimestamp();
            if (start !== undefined) return start;
        }
        return undefined;
    }

    /** The last end among the children; children without timed points are skipped. */
    getEndTimestamp(): Date | undefined {
        for (let k = this.children.length - 1; k >= 0; k--) {
            const end = this.children[k].getEndTimestamp();
            if (end !== undefined) return end;
        }
        return undefined;
    }

    getSegments(): GPXTreeLeaf[] {
        return this.children.flatMap((child) => child.getSegments());
    }

    getTrackPoints(): TrackPoint[] {
        const points: TrackPoint[] = [];
        for (const child of this.children) for (const point of child.getTrackPoints()) points.push(point);
        return points;
    }
}

/** A track segment: the node that holds the points. */
export abstract class GPXTreeLeaf<Data extends { hidden?: boolean } = object> extends GPXTreeNode<Data> {
    isLeaf(): boolean {
        return true;
    }

    get children(): readonly GPXTreeNode<object>[] {
        return [];
    }
}
