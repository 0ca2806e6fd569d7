// Seam to the editor's open tool: the name of the `Tool` member that is open, in lower case, or none.
// The editor's module replaces this with a store derived from its `currentTool`.
import { readable, type Readable } from 'svelte/store';

export const currentToolName: Readable<string | null> = readable(null);
