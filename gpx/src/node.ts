import type { TrackPoint } from './point';

/** The three tree classes (file, track, segment) share this base, which owns the run-time fields. */
export abstract class GPXTreeNode<Data extends object> {
    _data: Data = {} as Data;

    abstract isLeaf(): boolean;
    abstract get children(): readonly GPXTreeNode<object>[];
    abstract getNumberOfTrackPoints(): number;
    abstract getStartTimestamp(): Date | undefined;
    abstract getEndTimestamp(): Date | undefined;
    abstract getSegments(): GPXTreeLeaf[];
    abstract getTrackPoints(): TrackPoint[];
}

export abstract class GPXTreeBranch<Child extends GPXTreeNode<object>, Data extends object> extends GPXTreeNode<Data> {
    abstract get children(): readonly Child[];

    isLeaf(): boolean {
        return false;
    }

    getNumberOfTrackPoints(): number {
        let count = 0;
        for (const child of this.children) count += child.getNumberOfTrackPoints();
        return count;
    }

    getStartTimestamp(): Date | undefined {
        return this.children[0]?.getStartTimestamp();
    }

    getEndTimestamp(): Date | undefined {
        return this.children[this.children.length - 1]?.getEndTimestamp();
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

export abstract class GPXTreeLeaf<Data extends object = object> extends GPXTreeNode<Data> {
    isLeaf(): boolean {
        return true;
    }

    get children(): readonly GPXTreeNode<object>[] {
        return [];
    }
}
