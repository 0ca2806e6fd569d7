import { Tool } from '../../editor/tool';
import { registerToolPanel } from '../../editor/tool-panels';

registerToolPanel(Tool.ELEVATION, { load: () => import('./ElevationPanel.svelte') });
