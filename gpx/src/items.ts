// Value objects that name a part of the open documents by indices, for the selection, file tree and actions.

/** The depth of a part of the open documents, from all of them down to one waypoint. */
export enum ListLevel {
    ROOT = 0,
    FILE = 1,
    TRACK = 2,
    SEGMENT = 3,
    WAYPOINTS = 4,
    WAYPOINT = 5,
}

/** A file id, or an index within the level above. */
export type ItemKey = string | number;

/** A part of the open documents, named by its file id and indices. */
export abstract class ListItem {
    constructor(readonly level: ListLevel) {}

    abstract getId(): ItemKey;
    abstract getFullId(): string;
    /** Under a tree node of that level, the child key that leads to this item (none off its path). */
    abstract getIdAtLevel(level: ListLevel): ItemKey | undefined;
    abstract getFileId(): string;
    abstract getParent(): ListItem;
    abstract extend(id: ItemKey): ListItem;
}

/** All open files. */
export class ListRootItem extends ListItem {
    constructor() {
        super(ListLevel.ROOT);
    }

    getId(): string {
        return 'root';
    }

    getFullId(): string {
        return 'root';
    }

    getIdAtLevel(): undefined {
        return undefined;
    }

    getFileId(): string {
        return '';
    }

    getParent(): ListRootItem {
        return this;
    }

    extend(id: ItemKey): ListFileItem {
        return new ListFileItem(String(id));
    }
}

/** One open file. */
export class ListFileItem extends ListItem {
    constructor(readonly fileId: string) {
        super(ListLevel.FILE);
    }

    getId(): string {
        return this.fileId;
    }

    getFullId(): string {
        return this.fileId;
    }

    getIdAtLevel(level: ListLevel): ItemKey | undefined {
        return level === ListLevel.ROOT ? this.fileId : undefined;
    }

    getFileId(): string {
        return this.fileId;
    }

    getParent(): ListRootItem {
        return new ListRootItem();
    }

    extend(id: ItemKey): ListWaypointsItem | ListTrackItem {
        return id === 'waypoints' ? new ListWaypointsItem(this.fileId) : new ListTrackItem(this.fileId, Number(id));
    }
}

/** A track of a file. */
export class ListTrackItem extends ListItem {
    constructor(
        readonly fileId: string,
        readonly trackIndex: number,
    ) {
        super(ListLevel.TRACK);
    }

    getId(): number {
        return this.trackIndex;
    }

    getFullId(): string {
        return `${this.fileId}-track-${this.trackIndex}`;
    }

    getIdAtLevel(level: ListLevel): ItemKey | undefined {
        if (level === ListLevel.ROOT) return this.fileId;
        if (level === ListLevel.FILE) return this.trackIndex;
        return undefined;
    }

    getFileId(): string {
        return this.fileId;
    }

    getTrackIndex(): number {
        return this.trackIndex;
    }

    getParent(): ListFileItem {
        return new ListFileItem(this.fileId);
    }

    extend(id: ItemKey): ListTrackSegmentItem {
        return new ListTrackSegmentItem(this.fileId, this.trackIndex, Number(id));
    }
}

/** A segment of a track. */
export class ListTrackSegmentItem extends ListItem {
    constructor(
        readonly fileId: string,
        readonly trackIndex: number,
        readonly segmentIndex: number,
    ) {
        super(ListLevel.SEGMENT);
    }

    getId(): number {
        return this.segmentIndex;
    }

    getFullId(): string {
        return `${this.fileId}-track-${this.trackIndex}--${this.segmentIndex}`;
    }

    getIdAtLevel(level: ListLevel): ItemKey | undefined {
        if (level === ListLevel.ROOT) return this.fileId;
        if (level === ListLevel.FILE) return this.trackIndex;
        if (level === ListLevel.TRACK) return this.segmentIndex;
        return undefined;
    }

    getFileId(): string {
        return this.fileId;
    }

    getTrackIndex(): number {
        return this.trackIndex;
    }

    getSegmentIndex(): number {
        return this.segmentIndex;
    }

    getParent(): ListTrackItem {
        return new ListTrackItem(this.fileId, this.trackIndex);
    }

    extend(): ListTrackSegmentItem {
        return this;
    }
}

/** All waypoints of a file. */
export class ListWaypointsItem extends ListItem {
    constructor(readonly fileId: string) {
        super(ListLevel.WAYPOINTS);
    }

    getId(): string {
        return 'waypoints';
    }

    getFullId(): string {
        return `${this.fileId}-waypoints`;
    }

    getIdAtLevel(level: ListLevel): ItemKey | undefined {
        if (level === ListLevel.ROOT) return this.fileId;
        if (level === ListLevel.FILE) return 'waypoints';
        return undefined;
    }

    getFileId(): string {
        return this.fileId;
    }

    getParent(): ListFileItem {
        return new ListFileItem(this.fileId);
    }

    extend(id: ItemKey): ListWaypointItem {
        return new ListWaypointItem(this.fileId, Number(id));
    }
}

/** One waypoint of a file. */
export class ListWaypointItem extends ListItem {
    constructor(
        readonly fileId: string,
        readonly waypointIndex: number,
    ) {
        super(ListLevel.WAYPOINT);
    }

    getId(): number {
        return this.waypointIndex;
    }

    getFullId(): string {
        return `${this.fileId}-waypoint-${this.waypointIndex}`;
    }

    getIdAtLevel(level: ListLevel): ItemKey | undefined {
        if (level === ListLevel.ROOT) return this.fileId;
        if (level === ListLevel.FILE) return 'waypoints';
        if (level === ListLevel.WAYPOINTS) return this.waypointIndex;
        return undefined;
    }

    getFileId(): string {
        return this.fileId;
    }

    getWaypointIndex(): number {
        return this.waypointIndex;
    }

    getParent(): ListWaypointsItem {
        return new ListWaypointsItem(this.fileId);
    }

    extend(): ListWaypointItem {
        return this;
    }
}

/** The index an item sorts by within its level; none for the kinds that keep their order. */
function ownIndex(item: ListItem): number | undefined {
    if (item instanceof ListTrackItem) return item.trackIndex;
    if (item instanceof ListTrackSegmentItem) return item.segmentIndex;
    if (item instanceof ListWaypointItem) return item.waypointIndex;
    return undefined;
}

/** Sorts in place, stably, by level and then by the item's own index; reverse turns the result around. */
export function sortItems<T extends ListItem>(items: T[], reverse = false): T[] {
    items.sort((a, b) => a.level - b.level || (ownIndex(a) ?? 0) - (ownIndex(b) ?? 0));
    if (reverse) items.reverse();
    return items;
}
