import { Tool } from '../../editor/tool';
import { registerToolPanel } from '../../editor/tool-panels';
import TimePanel from './TimePanel.svelte';

registerToolPanel(Tool.TIME, { panel: TimePanel });
