import { registerToolPanel } from '../../editor/tool-panels';
import { Tool } from '../../editor/tool';

registerToolPanel(Tool.REDUCE, { load: () => import('./ReducePanel.svelte') });
