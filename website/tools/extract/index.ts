import { Tool } from '../tool';
import { registerToolPanel } from '../tool-panels';
import panel from './ExtractPanel.svelte';

registerToolPanel(Tool.EXTRACT, { panel });
