import { Tool } from '../../editor/tool';
import { registerToolPanel } from '../../editor/tool-panels';
import panel from './MergePanel.svelte';

registerToolPanel(Tool.MERGE, { panel });
