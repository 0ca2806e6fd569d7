import { registerToolPanel } from '../tool-panels';
import { Tool } from '../tool';

registerToolPanel(Tool.REDUCE, { load: () => import('./ReducePanel.svelte') });
