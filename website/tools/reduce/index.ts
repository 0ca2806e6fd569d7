import { registerToolPanel } from '../tool-panels';
import { Tool } from '../tool';
import ReducePanel from './ReducePanel.svelte';

registerToolPanel(Tool.REDUCE, { panel: ReducePanel });
