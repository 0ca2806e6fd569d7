import { Tool } from '../../editor/tool';
import { registerToolPanel } from '../../editor/tool-panels';
import panel from './ElevationPanel.svelte';

registerToolPanel(Tool.ELEVATION, { panel });
