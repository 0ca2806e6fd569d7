import { Tool } from '../../editor/tool';
import { registerToolPanel } from '../../editor/tool-panels';

registerToolPanel(Tool.WAYPOINT, { load: () => import('./WaypointPanel.svelte') });
