import { Tool } from '../tool';
import { registerToolPanel } from '../tool-panels';
import panel from './CleanPanel.svelte';

registerToolPanel(Tool.CLEAN, { panel });
