import { Tool } from '../../../editor/tool';
import { registerToolPanel } from '../../../editor/tool-panels';
import RoutingTool from './RoutingTool.svelte';

registerToolPanel(Tool.ROUTING, { panel: RoutingTool });
