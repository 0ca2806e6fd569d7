/** A nested record: inner keys are group names, leaves say whether the layer with that id is on. */
export interface LayerTree {
    [key: string]: boolean | LayerTree;
}

const isGroup = (value: boolean | LayerTree): value is LayerTree => typeof value === 'object' && value !== null;

/** True when some leaf at any depth is on. */
export function anySelected(tree: LayerTree): boolean {
    return Object.values(tree).some((value) => (isGroup(value) ? anySelected(value) : value));
}

/** Every leaf of the tree as id → on, in tree order; a later leaf with the same id wins. */
export function flattenLayerTree(tree: LayerTree, target: Record<string, boolean> = {}): Record<string, boolean> {
    for (const [key, value] of Object.entries(tree)) {
        if (isGroup(value)) flattenLayerTree(value, target);
        else target[key] = value;
    }
    return target;
}

/** True when a key equal to the id holds true or a group, at any depth. */
export function isLayerSelected(tree: LayerTree, id: string): boolean {
    for (const [key, value] of Object.entries(tree)) {
        if (key === id && (isGroup(value) || value)) return true;
        if (key !== id && isGroup(value) && isLayerSelected(value, id)) return true;
    }
    return false;
}

/** Flips every leaf with that id; a group of that name is neither changed nor entered. Changes the tree. */
export function toggleLayer(tree: LayerTree, id: string): LayerTree {
    for (const [key, value] of Object.entries(tree)) {
        if (key === id) {
            if (!isGroup(value)) tree[key] = !value;
        } else if (isGroup(value)) {
            toggleLayer(value, id);
        }
    }
    return tree;
}

/** Deletes every key (leaf or group) with that name at any depth. Changes the tree. */
export function removeLayerKey(tree: LayerTree, id: string): LayerTree {
    return removeLayerKeys(tree, [id]);
}

/** Deletes every key whose name is in the list, at any depth. Changes the tree. */
export function removeLayerKeys(tree: LayerTree, ids: readonly string[]): LayerTree {
    for (const [key, value] of Object.entries(tree)) {
        if (ids.includes(key)) delete tree[key];
        else if (isGroup(value)) removeLayerKeys(value, ids);
    }
    return tree;
}

/** A copy of the tree with every leaf set to the given value. */
export function withEveryLeaf(tree: LayerTree, on: boolean): LayerTree {
    const copy: LayerTree = {};
    for (const [key, value] of Object.entries(tree)) copy[key] = isGroup(value) ? withEveryLeaf(value, on) : on;
    return copy;
}

/** A copy of the tree whose leaves are on only for the given ids. */
export function withLeavesOn(tree: LayerTree, ids: readonly string[]): LayerTree {
    const copy: LayerTree = {};
    for (const [key, value] of Object.entries(tree))
        copy[key] = isGroup(value) ? withLeavesOn(value, ids) : ids.includes(key);
    return copy;
}

/** A tree of the given ids, every leaf on, in the given order. */
export function leaves(...ids: string[]): LayerTree {
    return Object.fromEntries(ids.map((id) => [id, true]));
}
