import { Tool } from '../tool';
import { registerToolPanel } from '../tool-panels';

registerToolPanel(Tool.ELEVATION, { load: () => import('./ElevationPanel.svelte') });
