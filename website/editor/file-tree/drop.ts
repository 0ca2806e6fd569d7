import { ListFileItem, ListLevel, ListRootItem, ListTrackItem, ListWaypointsItem, type ListItem } from 'gpx';
import { allowedMoves } from './levels.svelte';

/** One sortable list: the item whose children it lists, and whether it is a file's waypoint group list. */
export interface ListSide {
    item: ListItem;
    waypointRoot: boolean;
}

/** The level of the items a list holds. */
export function listLevel({ item, waypointRoot }: ListSide): ListLevel {
    if (item instanceof ListRootItem) return ListLevel.FILE;
    if (item instanceof ListFileItem) return waypointRoot ? ListLevel.WAYPOINTS : ListLevel.TRACK;
    if (item instanceof ListWaypointsItem) return ListLevel.WAYPOINT;
    if (item instanceof ListTrackItem) return ListLevel.SEGMENT;
    return ListLevel.ROOT;
}

export function canDrop(source: ListSide, target: ListSide): boolean {
    return allowedMoves[listLevel(source)].includes(listLevel(target));
}

/** A finished drag: old positions in the source list, final positions in the target list. */
export interface Drop {
    source: ListSide;
    target: ListSide;
    oldIndices: number[];
    newIndices: number[];
}

/** The move that a drop asks for; new files are to take the given places in the file order. */
export interface MovePlan {
    from: ListItem;
    to: ListItem;
    fromItems: ListItem[];
    toItems: ListItem[];
    newFiles?: { ids: string[]; positions: number[] };
}

const ascending = (indices: number[]) => indices.filter((index) => index >= 0).sort((a, b) => a - b);

/**
 * The move action expects targets at positions of the list before the moved parts leave it; within one
 * list, turn the final positions the user sees into those.
 */
function beforeRemoval(finalIndices: number[], removed: number[]): number[] {
    if (finalIndices.length === 0) return finalIndices;
    const first = finalIndices[0];
    let position = first;
    while (position - removed.filter((index) => index < position).length < first) position++;
    const shift = position - first;
    return finalIndices.map((index) => index + shift);
}

/**
 * What a drop between lists moves, or none: file reordering is not a move, and a drop into a list that
 * may not receive the dragged level changes nothing.
 */
export function planMove(drop: Drop, freshFileIds: (count: number) => string[]): MovePlan | undefined {
    const { source, target } = drop;
    if (listLevel(source) === ListLevel.FILE || !canDrop(source, target)) return undefined;
    const from = source.item;
    let to = target.item;
    const oldIndices = ascending(drop.oldIndices);
    let newIndices = ascending(drop.newIndices);
    const fromItems = source.waypointRoot ? [from.extend('waypoints')] : oldIndices.map((index) => from.extend(index));
    if (source.waypointRoot && target.waypointRoot) {
        return { from, to, fromItems, toItems: [to.extend('waypoints')] };
    }
    if (target.waypointRoot) to = to.extend('waypoints');
    if (source.item.getFullId() === target.item.getFullId() && source.waypointRoot === target.waypointRoot) {
        newIndices = beforeRemoval(newIndices, oldIndices);
    }
    if (listLevel(target) === ListLevel.FILE) {
        const ids = freshFileIds(newIndices.length);
        return {
            from,
            to,
            fromItems,
            toItems: ids.map((id) => new ListFileItem(id)),
            newFiles: { ids, positions: newIndices },
        };
    }
    return { from, to, fromItems, toItems: newIndices.map((index) => to.extend(index)) };
}

/** The file order with each new file at its place (the collection has put them last meanwhile). */
export function placeNewFiles(order: readonly string[], ids: string[], positions: number[]): string[] {
    const placed = order.filter((id) => !ids.includes(id));
    ids.forEach((id, k) => placed.splice(Math.min(positions[k] ?? placed.length, placed.length), 0, id));
    return placed;
}
