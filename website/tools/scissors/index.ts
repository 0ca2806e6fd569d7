import { registerToolPanel } from '../../editor/tool-panels';
import { Tool } from '../../editor/tool';

registerToolPanel(Tool.SCISSORS, { load: () => import('./ScissorsPanel.svelte') });
