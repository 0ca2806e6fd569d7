// Seam to the editor's open tool: the name of the `Tool` member that is open, in lower case, or none.
// The editor provides it from its `currentTool` when its module loads.
import { writable, type Readable } from 'svelte/store';

const name = writable<string | null>(null);
let unsubscribe: (() => void) | undefined;

export const currentToolName: Readable<string | null> = { subscribe: name.subscribe };

export function provideCurrentToolName(source: Readable<string | null>): void {
    unsubscribe?.();
    unsubscribe = source.subscribe((value) => name.set(value));
}
