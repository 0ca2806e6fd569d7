import { registerToolPanel } from '../tool-panels';
import { Tool } from '../tool';
import ScissorsPanel from './ScissorsPanel.svelte';

registerToolPanel(Tool.SCISSORS, { panel: ScissorsPanel });
