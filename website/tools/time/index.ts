import { Tool } from '../tool';
import { registerToolPanel } from '../tool-panels';
import TimePanel from './TimePanel.svelte';

registerToolPanel(Tool.TIME, { panel: TimePanel });
