import { Tool } from '../../editor/tool';
import { registerToolPanel } from '../../editor/tool-panels';

registerToolPanel(Tool.TIME, { load: () => import('./TimePanel.svelte') });
