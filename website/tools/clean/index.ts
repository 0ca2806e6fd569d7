import { Tool } from '../tool';
import { registerToolPanel } from '../tool-panels';

registerToolPanel(Tool.CLEAN, { load: () => import('./CleanPanel.svelte') });
