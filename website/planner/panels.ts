// The planning tools register their panels with the editor, loaded when first opened.
import { Tool } from '../tools/tool';
import { registerToolPanel } from '../tools/tool-panels';
import './avalanche';

registerToolPanel(Tool.WEATHER, { load: () => import('./weather/WeatherPanel.svelte') });
registerToolPanel(Tool.STAGES, { load: () => import('./stages/StagesPanel.svelte') });
registerToolPanel(Tool.COMPARE, { load: () => import('./compare/ComparePanel.svelte') });
registerToolPanel(Tool.MY_TRACKS, { load: () => import('./my-tracks/MyTracksPanel.svelte') });
registerToolPanel(Tool.SHEET, { load: () => import('./sheet/RouteSheetPanel.svelte') });
registerToolPanel(Tool.PUBLISH, { load: () => import('./publish/PublishPanel.svelte') });
registerToolPanel(Tool.AI_ASSISTANT, { load: () => import('./assistant/AiAssistantPanel.svelte') });
registerToolPanel(Tool.NAVIGATION, { load: () => import('./navigation/NavigationPanel.svelte') });
