import { Tool } from '../tool';
import { registerToolPanel } from '../tool-panels';
import panel from './ElevationPanel.svelte';

registerToolPanel(Tool.ELEVATION, { panel });
