import { Tool } from '../tool';
import { registerToolPanel } from '../tool-panels';

registerToolPanel(Tool.EXTRACT, { load: () => import('./ExtractPanel.svelte') });
