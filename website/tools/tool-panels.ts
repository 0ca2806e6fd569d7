import type { Component } from 'svelte';
import type { Tool } from './tool';

/** The body the tool panel shows for a tool, loaded when the tool is first opened; its header comes from the tool list. */
export interface ToolPanelEntry {
    load: () => Promise<{ default: Component }>;
}

/** The tools' own modules add their entries as they are built. */
export const toolPanels = new Map<Tool, ToolPanelEntry>();

export function registerToolPanel(tool: Tool, entry: ToolPanelEntry): void {
    toolPanels.set(tool, entry);
}
