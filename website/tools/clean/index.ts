import { Tool } from '../../editor/tool';
import { registerToolPanel } from '../../editor/tool-panels';
import panel from './CleanPanel.svelte';

registerToolPanel(Tool.CLEAN, { panel });
