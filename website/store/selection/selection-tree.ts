import type { ItemKey, ListItem } from 'gpx';

/** Numeric keys ascending, then text keys in the order they were first added. */
function orderedKeys(keys: Iterable<ItemKey>): ItemKey[] {
    const all = [...keys];
    const numbers = all.filter((key): key is number => typeof key === 'number').sort((a, b) => a - b);
    return [...numbers, ...all.filter((key) => typeof key !== 'number')];
}

/** One node per item ever addressed; `size` counts the selected nodes of the subtree, this one included. */
export class SelectionTree {
    readonly item: ListItem;
    selected = false;
    readonly children = new Map<ItemKey, SelectionTree>();
    size = 0;

    constructor(item: ListItem) {
        this.item = item;
    }

    /** Unselects the whole subtree; the nodes stay, so their order stays too. */
    clear(): void {
        this.selected = false;
        this.size = 0;
        for (const child of this.children.values()) child.clear();
    }

    set(item: ListItem, value: boolean): void {
        this._change(item, () => value);
    }

    toggle(item: ListItem): void {
        this._change(item, (selected) => !selected);
    }

    private _change(item: ListItem, next: (selected: boolean) => boolean): void {
        if (item.level === this.item.level) {
            const value = next(this.selected);
            if (value !== this.selected) {
                this.selected = value;
                this.size += value ? 1 : -1;
            }
            return;
        }
        const key = item.getIdAtLevel(this.item.level);
        if (key === undefined) return;
        let child = this.children.get(key);
        if (!child) {
            child = new SelectionTree(this.item.extend(key));
            this.children.set(key, child);
        }
        const before = child.size;
        child._change(item, next);
        this.size += child.size - before;
    }

    /** The node of the item, when the path to it exists. */
    private _find(item: ListItem): SelectionTree | undefined {
        if (item.level === this.item.level) return this;
        const key = item.getIdAtLevel(this.item.level);
        return key === undefined ? undefined : this.children.get(key)?._find(item);
    }

    has(item: ListItem): boolean {
        return this._find(item)?.selected ?? false;
    }

    hasAnyParent(item: ListItem, self = true): boolean {
        if (item.level === this.item.level) return self && this.selected;
        if (this.selected) return true;
        const key = item.getIdAtLevel(this.item.level);
        const child = key === undefined ? undefined : this.children.get(key);
        return child ? child.hasAnyParent(item, self) : false;
    }

    hasAnyChildren(item: ListItem, self = true, ignoreIds?: ItemKey[]): boolean {
        if (item.level === this.item.level) {
            if (self && this.selected) return true;
            return this._anyBelow(ignoreIds);
        }
        const key = item.getIdAtLevel(this.item.level);
        if (key === undefined || ignoreIds?.includes(key)) return false;
        return this.children.get(key)?.hasAnyChildren(item, self, ignoreIds) ?? false;
    }

    private _anyBelow(ignoreIds?: ItemKey[]): boolean {
        for (const [key, child] of this.children) {
            if (ignoreIds?.includes(key)) continue;
            if (child.selected || child._anyBelow(ignoreIds)) return true;
        }
        return false;
    }

    /** The selected items, a node before its children, children in key order. */
    getSelected(): ListItem[] {
        const items: ListItem[] = [];
        this.forEach((item) => items.push(item));
        return items;
    }

    forEach(callback: (item: ListItem) => void): void {
        if (this.size === 0) return;
        if (this.selected) callback(this.item);
        for (const key of orderedKeys(this.children.keys())) this.children.get(key)!.forEach(callback);
    }

    getChild(key: ItemKey): SelectionTree | undefined {
        return this.children.get(key);
    }

    deleteChild(key: ItemKey): void {
        const child = this.children.get(key);
        if (!child) return;
        this.size -= child.size;
        this.children.delete(key);
    }
}
