import type { Component } from 'svelte';
import type { Tool } from './tool';

/** The body the tool panel shows for a tool; its header comes from the tool list. */
export interface ToolPanelEntry {
    panel: Component;
}

/** The tools' own modules add their entries as they are built. */
export const toolPanels = new Map<Tool, ToolPanelEntry>();

export function registerToolPanel(tool: Tool, entry: ToolPanelEntry): void {
    toolPanels.set(tool, entry);
}
