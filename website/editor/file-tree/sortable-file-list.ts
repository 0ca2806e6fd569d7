import { ListLevel, ListRootItem, type ListItem } from 'gpx';
import Sortable, { MultiDrag, type SortableEvent } from 'sortablejs';
import { get, type Unsubscriber } from 'svelte/store';
import { fileActionManager } from '../../store/history/file-action-manager';
import { getFileIds } from '../../store/actions';
import { moveItems } from '../../store/loading/move';
import { selection } from '../../store/selection/selection';
import { appSettings } from '../../store/settings/app-settings';
import { planMove, placeNewFiles, listLevel, type ListSide } from './drop';
import { allowedMoves, dragging, getRealId } from './levels.svelte';

let mounted = false;
function mountMultiDrag(): void {
    if (mounted) return;
    mounted = true;
    Sortable.mount(new MultiDrag());
}

export const isMac = (): boolean => typeof navigator !== 'undefined' && /Mac|iPhone|iPad/.test(navigator.platform);

/** Every live list by its element, so a drop can find the list it came from. */
const lists = new WeakMap<HTMLElement, SortableFileList>();

interface MultiDragEvent extends SortableEvent {
    items: HTMLElement[];
    oldIndicies: { multiDragElement: HTMLElement; index: number }[];
    newIndicies: { multiDragElement: HTMLElement; index: number }[];
}

/**
 * One sortable list of the file tree. Dragging only reports what the user asked for: the page itself is
 * put back as it was at once and redrawn from the documents after the move, so the drag-and-drop library
 * never holds elements the views own.
 */
export class SortableFileList {
    _node: unknown;
    _item: ListItem;
    _sortableLevel: ListLevel;
    _container: HTMLElement;
    _sortable: Sortable | null;
    _elements: Map<string, HTMLElement> = new Map();
    _updatingSelection = false;
    _unsubscribes: Unsubscriber[] = [];
    private readonly _side: ListSide;
    private _snapshot: ChildNode[] | undefined;

    constructor(
        container: HTMLElement,
        node: unknown,
        item: ListItem,
        waypointRoot: boolean,
        level: ListLevel,
        direction: 'horizontal' | 'vertical',
    ) {
        mountMultiDrag();
        this._container = container;
        this._node = node;
        this._item = item;
        this._sortableLevel = level;
        this._side = { item, waypointRoot };
        lists.set(container, this);
        this._sortable = Sortable.create(container, {
            group: { name: String(level), pull: allowedMoves[level].map(String), put: true },
            direction,
            forceAutoScrollFallback: true,
            multiDrag: true,
            multiDragKey: isMac() ? 'Meta' : 'Ctrl',
            avoidImplicitDeselect: true,
            animation: 0,
            onSelect: (event: SortableEvent) => this._userSelection(event),
            onDeselect: (event: SortableEvent) => this._userSelection(event),
            onStart: () => {
                this._snapshot = [...container.childNodes];
                dragging.set(level);
            },
            onEnd: (event: SortableEvent) => {
                dragging.set(null);
                this.onSort(event as MultiDragEvent);
            },
        } as Sortable.Options);
        this.updateElements();
        this._unsubscribes.push(selection.subscribe(() => queueMicrotask(() => this.updateFromSelection())));
    }

    get side(): ListSide {
        return this._side;
    }

    /** Marks set by the library itself (to follow a selection made elsewhere) carry no user event. */
    private _userSelection(event: SortableEvent): void {
        if (!(event as SortableEvent & { originalEvent?: Event }).originalEvent) return;
        setTimeout(() => this.updateToSelection(event), 50);
    }

    /** The drop, handled once in the list the drag started from. */
    onSort(event: MultiDragEvent): void {
        const target = lists.get(event.to);
        const multi = event.items?.length > 0;
        const oldIndices = multi ? event.oldIndicies.map((entry) => entry.index) : [event.oldIndex ?? -1];
        const newIndices = multi ? event.newIndicies.map((entry) => entry.index) : [event.newIndex ?? -1];
        const isFileList = this._item instanceof ListRootItem;
        const order = isFileList ? this._sortable?.toArray() : undefined;
        this._restore();
        if (isFileList && target === this) {
            this.updateToFileOrder(order ?? []);
            return;
        }
        // A list that left the page during the drag: nothing to move.
        if (!target || (event.to === event.from && sameIndices(oldIndices, newIndices))) return;
        const plan = planMove({ source: this._side, target: target.side, oldIndices, newIndices }, (count) =>
            getFileIds(count),
        );
        if (plan) void performMove(plan);
    }

    /** Puts the page back as it was before the drag. */
    private _restore(): void {
        const snapshot = this._snapshot;
        this._snapshot = undefined;
        // Re-adding every original node in order also takes the dragged ones back from the target list.
        for (const node of snapshot ?? []) this._container.appendChild(node);
    }

    updateFromSelection(): void {
        if (!this._sortable) return;
        const tree = get(selection);
        for (const id of this.getChangedIds()) {
            const element = this._elements.get(String(id));
            if (!element) continue;
            if (tree.has(this._item.extend(id))) {
                // An element already gone from the page waits for the next redraw's elements.
                if (!element.parentNode) continue;
                Sortable.utils.select(element);
                element.scrollIntoView?.({ behavior: 'smooth', block: 'nearest', inline: 'nearest' });
            } else {
                this._deselect(element);
            }
        }
    }

    updateToSelection(event: SortableEvent): void {
        if (!this._sortable || this._updatingSelection) return;
        this._updatingSelection = true;
        try {
            const changed = this.getChangedIds();
            if (changed.length === 0) return;
            const original = (event as SortableEvent & { originalEvent?: MouseEvent | KeyboardEvent }).originalEvent;
            selection.update((tree) => {
                tree.clear();
                for (const [id, element] of this._elements) {
                    tree.set(this._item.extend(this.getRealId(id)), this._marked(element));
                }
                const plain = original && !original.ctrlKey && !original.metaKey && !original.shiftKey;
                // A plain click selects the clicked item alone; the file it left comes first in page order
                // among the changed ones, so it must not stand in for the click.
                const clicked = event.item?.dataset?.id;
                const first = this._item.extend(clicked !== undefined ? this.getRealId(clicked) : changed[0]);
                if (plain && (tree.getSelected().length > 1 || !tree.has(first))) {
                    tree.clear();
                    tree.set(first, true);
                }
                return tree;
            });
        } finally {
            this._updatingSelection = false;
        }
    }

    /** The files list's new order becomes the user's file order. */
    updateToFileOrder(order: string[]): void {
        const open = new Set(get(appSettings.fileOrder));
        const next = order.filter((id) => open.has(id));
        if (next.length === open.size && next.some((id, index) => id !== get(appSettings.fileOrder)[index])) {
            appSettings.fileOrder.set(next);
        }
    }

    updateElements(): void {
        const previous = this._elements;
        this._elements = new Map();
        for (const child of this._container.children) {
            const id = (child as HTMLElement).dataset?.id;
            if (id !== undefined) this._elements.set(id, child as HTMLElement);
        }
        // Elements that left the page must leave the library's multi-drag selection too.
        for (const [id, element] of previous) if (this._elements.get(id) !== element) this._deselect(element);
        this.updateFromSelection();
    }

    destroy(): void {
        for (const unsubscribe of this._unsubscribes) unsubscribe();
        this._unsubscribes = [];
        for (const element of this._elements.values()) this._deselect(element);
        this._sortable?.destroy();
        this._sortable = null;
        lists.delete(this._container);
    }

    /** Takes an element out of the library's multi-drag selection, also after it left the page. */
    private _deselect(element: HTMLElement): void {
        if (element.parentNode) {
            Sortable.utils.deselect(element);
            return;
        }
        // The library finds the list through the element's parent, so lend it this list for the call.
        this._container.appendChild(element);
        Sortable.utils.deselect(element);
        element.remove();
    }

    getChangedIds(): (string | number)[] {
        const tree = get(selection);
        const changed: (string | number)[] = [];
        for (const [id, element] of this._elements) {
            const real = this.getRealId(id);
            if (this._marked(element) !== tree.has(this._item.extend(real))) changed.push(real);
        }
        return changed;
    }

    getRealId(id: string): string | number {
        return getRealId(listLevel(this._side), id);
    }

    private _marked(element: HTMLElement): boolean {
        return element.classList.contains('sortable-selected');
    }
}

function sameIndices(a: number[], b: number[]): boolean {
    return a.length === b.length && a.every((value, index) => value === b[index]);
}

/** One undo step; new files take their places in the file order only once the move is stored. */
async function performMove(plan: NonNullable<ReturnType<typeof planMove>>): Promise<void> {
    const saved = await moveItems(plan.from, plan.to, plan.fromItems, plan.toItems);
    if (!saved || !plan.newFiles) return;
    await fileActionManager.whenIdle();
    const { ids, positions } = plan.newFiles;
    const order = get(appSettings.fileOrder);
    if (!ids.every((id) => order.includes(id))) return;
    appSettings.fileOrder.set(placeNewFiles(order, ids, positions));
}
