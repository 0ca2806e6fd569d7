import { registerToolPanel } from '../../editor/tool-panels';
import { Tool } from '../../editor/tool';
import ReducePanel from './ReducePanel.svelte';

registerToolPanel(Tool.REDUCE, { panel: ReducePanel });
