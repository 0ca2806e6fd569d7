// The offline-maps tool registers its panel with the editor.
import { Tool } from '../tool';
import { registerToolPanel } from '../tool-panels';
import OfflineMapsPanel from './OfflineMapsPanel.svelte';

registerToolPanel(Tool.OFFLINE_MAPS, { panel: OfflineMapsPanel });
