// The offline-maps tool registers its panel with the editor.
import { Tool } from '../tool';
import { registerToolPanel } from '../tool-panels';

registerToolPanel(Tool.OFFLINE_MAPS, { load: () => import('./OfflineMapsPanel.svelte') });
