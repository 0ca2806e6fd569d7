import { Tool } from '../../tool';
import { registerToolPanel } from '../../tool-panels';
import RoutingTool from './RoutingTool.svelte';

registerToolPanel(Tool.ROUTING, { panel: RoutingTool });
