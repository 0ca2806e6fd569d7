import { Tool } from '../tool';
import { registerToolPanel } from '../tool-panels';
import panel from './MergePanel.svelte';

registerToolPanel(Tool.MERGE, { panel });
