import { Tool } from '../tool';
import { registerToolPanel } from '../tool-panels';

registerToolPanel(Tool.TIME, { load: () => import('./TimePanel.svelte') });
