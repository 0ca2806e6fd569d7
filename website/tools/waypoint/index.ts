import { Tool } from '../tool';
import { registerToolPanel } from '../tool-panels';
import WaypointPanel from './WaypointPanel.svelte';

registerToolPanel(Tool.WAYPOINT, { panel: WaypointPanel });
