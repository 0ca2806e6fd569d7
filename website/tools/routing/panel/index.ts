import { Tool } from '../../../editor/tool';
import { registerToolPanel } from '../../../editor/tool-panels';

registerToolPanel(Tool.ROUTING, { load: () => import('./RoutingTool.svelte') });
