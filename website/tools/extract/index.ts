import { Tool } from '../../editor/tool';
import { registerToolPanel } from '../../editor/tool-panels';
import panel from './ExtractPanel.svelte';

registerToolPanel(Tool.EXTRACT, { panel });
