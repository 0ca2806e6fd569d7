import { Tool } from '../../editor/tool';
import { registerToolPanel } from '../../editor/tool-panels';

registerToolPanel(Tool.MERGE, { load: () => import('./MergePanel.svelte') });
