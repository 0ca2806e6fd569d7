import { Tool } from '../../editor/tool';
import { registerToolPanel } from '../../editor/tool-panels';

registerToolPanel(Tool.EXTRACT, { load: () => import('./ExtractPanel.svelte') });
