import type { Component } from 'svelte';
import type { Tool } from './tool';

/** What the tool panel shows for a tool: the rail's icon and label, and the panel's body. */
export interface ToolPanelEntry {
    icon?: Component<{ size?: number }>;
    label?: () => string;
    panel?: Component;
}

/** The tools' own modules add their entries as they are built. */
export const toolPanels = new Map<Tool, ToolPanelEntry>();

export function registerToolPanel(tool: Tool, entry: ToolPanelEntry): void {
    toolPanels.set(tool, entry);
}
