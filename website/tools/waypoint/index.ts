import { Tool } from '../../editor/tool';
import { registerToolPanel } from '../../editor/tool-panels';
import WaypointPanel from './WaypointPanel.svelte';

registerToolPanel(Tool.WAYPOINT, { panel: WaypointPanel });
