// The planning tools' panels live in website/planner, below the editor; the editor registers them.
import StagesPanel from '../planner/stages/StagesPanel.svelte';
import ComparePanel from '../planner/compare/ComparePanel.svelte';
import MyTracksPanel from '../planner/my-tracks/MyTracksPanel.svelte';
import { Tool } from '../tools/tool';
import { registerToolPanel } from '../tools/tool-panels';

registerToolPanel(Tool.STAGES, { panel: StagesPanel });
registerToolPanel(Tool.COMPARE, { panel: ComparePanel });
registerToolPanel(Tool.MY_TRACKS, { panel: MyTracksPanel });
