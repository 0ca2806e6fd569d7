// The planning tools register their panels with the editor, loaded when first opened.
import { Tool } from '../tools/tool';
import { registerToolPanel } from '../tools/tool-panels';

registerToolPanel(Tool.WEATHER, { load: () => import('./weather/WeatherPanel.svelte') });
registerToolPanel(Tool.STAGES, { load: () => import('./stages/StagesPanel.svelte') });
registerToolPanel(Tool.COMPARE, { load: () => import('./compare/ComparePanel.svelte') });
registerToolPanel(Tool.MY_TRACKS, { load: () => import('./my-tracks/MyTracksPanel.svelte') });
