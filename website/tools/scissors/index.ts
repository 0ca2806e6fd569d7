import { registerToolPanel } from '../../editor/tool-panels';
import { Tool } from '../../editor/tool';
import ScissorsPanel from './ScissorsPanel.svelte';

registerToolPanel(Tool.SCISSORS, { panel: ScissorsPanel });
