import { Tool } from '../../tool';
import { registerToolPanel } from '../../tool-panels';

registerToolPanel(Tool.ROUTING, { load: () => import('./RoutingTool.svelte') });
