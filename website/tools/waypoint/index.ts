import { Tool } from '../tool';
import { registerToolPanel } from '../tool-panels';

registerToolPanel(Tool.WAYPOINT, { load: () => import('./WaypointPanel.svelte') });
