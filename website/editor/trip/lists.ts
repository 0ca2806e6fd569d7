// The check lists of a trip: which are shown, in what order, and where a new item goes.
import { BUILT_IN_LISTS, type ChecklistItem } from './records';

export interface ShownList {
    name: string;
    builtIn: boolean;
    items: ChecklistItem[];
    done: number;
}

/** The built-in lists, then the names found in the rows, then those added here; viewers see only lists with items. */
export function shownLists(items: ChecklistItem[], addedNames: string[], canWrite: boolean): ShownList[] {
    const names = [...new Set<string>([...BUILT_IN_LISTS, ...items.map((item) => item.list_name), ...addedNames])];
    return names
        .map((name) => {
            const listItems = items.filter((item) => item.list_name === name);
            return {
                name,
                builtIn: (BUILT_IN_LISTS as readonly string[]).includes(name),
                items: listItems,
                done: listItems.filter((item) => item.done).length,
            };
        })
        .filter((list) => canWrite || list.items.length > 0);
}

/** After the list's last item: its largest position + 1, and 1 in an empty list. */
export function nextPosition(items: ChecklistItem[], listName: string): number {
    return (
        items
            .filter((item) => item.list_name === listName)
            .reduce((largest, item) => Math.max(largest, item.position ?? 0), 0) + 1
    );
}

/** Whether a typed list name is already shown, by its name or by the label it is shown with. */
export function isShown(lists: ShownList[], typed: string, label: (list: ShownList) => string): boolean {
    const wanted = typed.trim().toLocaleLowerCase();
    return lists.some((list) => list.name.toLocaleLowerCase() === wanted || label(list).toLocaleLowerCase() === wanted);
}
