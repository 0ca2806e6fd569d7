import { Tool } from '../../editor/tool';
import { registerToolPanel } from '../../editor/tool-panels';

registerToolPanel(Tool.CLEAN, { load: () => import('./CleanPanel.svelte') });
