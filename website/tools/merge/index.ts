import { Tool } from '../tool';
import { registerToolPanel } from '../tool-panels';

registerToolPanel(Tool.MERGE, { load: () => import('./MergePanel.svelte') });
