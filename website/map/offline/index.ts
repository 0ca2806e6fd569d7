// The offline-maps tool registers its panel with the editor.
import { Tool } from '../../editor/tool';
import { registerToolPanel } from '../../editor/tool-panels';

registerToolPanel(Tool.OFFLINE_MAPS, { load: () => import('./OfflineMapsPanel.svelte') });
