import { registerToolPanel } from '../tool-panels';
import { Tool } from '../tool';

registerToolPanel(Tool.SCISSORS, { load: () => import('./ScissorsPanel.svelte') });
